/*
 * Declares the call that adds the physics components to a registry.
 */
#pragma once
#include "platform/data/ComponentRegistry.h"

namespace platform {

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace platform
