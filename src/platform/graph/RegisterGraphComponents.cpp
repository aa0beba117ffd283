/*
 * Registers the graph runtime's component classes, each under its own class name, so that they can
 * be found by name.
 */
#include "platform/graph/RegisterGraphComponents.h"

#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"

namespace platform {

void RegisterGraphComponents(ComponentRegistry& registry) {
  registry.Add<StateMachine>("StateMachine");
  registry.Add<Variables>("Variables");
  registry.Add<SceneVariables>("SceneVariables");
}

}  // namespace platform
