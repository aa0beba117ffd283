/*
 * Declares the function that adds audio components to a ComponentRegistry.
 */
#pragma once
#include "platform/data/ComponentRegistry.h"

namespace platform {

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace platform
