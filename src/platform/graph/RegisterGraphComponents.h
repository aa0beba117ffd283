#pragma once
#include "platform/data/ComponentRegistry.h"

namespace platform {

/// The graph runtime's component kinds: StateMachine, Variables, SceneVariables.
void RegisterGraphComponents(ComponentRegistry& registry);

}  // namespace platform
