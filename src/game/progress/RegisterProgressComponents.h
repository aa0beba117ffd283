/*
 * Declares the call that adds the progress components to a registry.
 */
#pragma once
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterProgressComponents(platform::ComponentRegistry& registry);

}  // namespace game
