#include <gtest/gtest.h>

#include <string>

#include "app/GameRegistry.h"
#include "game/flow/GameManagerState.h"
#include "game/flow/GameManagerStateContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphRegistry.h"
#include "support/EngineFixture.h"

namespace {

class GameGraphRegistryTest : public testing_support::EngineFixture {
 protected:
  GameGraphRegistryTest() { app::RegisterGameComponents(); }
};

// The game as shipped: what its graph calls and enters is the real code, not a placeholder.
TEST_F(GameGraphRegistryTest, TheGameGraphCallsNoStandInAndEntersOnlyStatesWithCode) {
  const platform::GraphRegistry& registry = platform::GraphRegistry::Global();
  platform::GraphAsset asset = platform::LoadGraphFile(engine().DataDir() / "graph/game.graph.json", registry);
  auto checkCalls = [&](const std::vector<platform::GraphAction>& actions, const std::string& where) {
    for (const platform::GraphAction& action : actions) {
      if (action.kind == platform::ActionKind::Call) {
        EXPECT_FALSE(registry.IsStandIn(action.name)) << where << " calls " << action.name;
      }
    }
  };
  auto& container = platform::SceneObject::Create("Flow").AddComponent<game::components::GameManagerStateContainer>();
  int bound = 0;
  for (const platform::GraphState& state : asset.states) {
    checkCalls(state.actions, state.name);
    for (const platform::GraphTransition& t : state.transitions) checkCalls(t.actions, state.name + " on " + t.name);
    if (!state.bound) continue;
    ++bound;
    EXPECT_NO_THROW(container.GetState(static_cast<game::GameManagerState>(*state.bound))) << state.name;
  }
  EXPECT_GT(bound, 0);
  for (const std::string& name : registry.OperationNames()) EXPECT_FALSE(registry.IsStandIn(name)) << name;
}

}  // namespace
