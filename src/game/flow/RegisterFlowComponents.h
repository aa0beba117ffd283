#pragma once
#include <functional>
#include <string>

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

/// The graph's timeline player: plays the TimelinePlayer of the loaded scenes (active scene
/// and survivors, active objects) whose timeline has that name, unless it is playing already;
/// the test returned tells when it has stopped. With no such player it logs an error naming
/// the state and the timeline, and the timeline ends at once.
std::function<bool()> PlayTimeline(platform::StateMachine& machine, const std::string& timeline);

}  // namespace game
