/*
 * Declares the call that adds the sound components to a registry.
 */
#pragma once
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterSoundComponents(platform::ComponentRegistry& registry);

}  // namespace game
