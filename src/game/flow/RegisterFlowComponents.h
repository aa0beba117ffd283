#pragma once
#include "platform/data/ComponentRegistry.h"
#include "platform/graph/GraphRegistry.h"

namespace game {

/// The flow's component kinds and the graph runtime's, the animation hooks by class name,
/// and (in the global graph registry) what the game's graph names: see RegisterFlowGraph.
void RegisterFlowComponents(platform::ComponentRegistry& registry);

/// The GameManagerState enumeration states bind to, and the operations and timeline player
/// the game's graph calls. Operations of other modules are declared with stand-ins that log;
/// the modules replace them with AddOperation when they register.
void RegisterFlowGraph(platform::GraphRegistry& registry);

}  // namespace game
