/*
 * Checks how the bridge between game code and the state graph finds its state machine. Scenes are
 * built from JSON with a bridge, and sometimes a machine or a graph name, and the tests look at
 * what the bridge bound to and whether a machine was generated for it. They also cover the bridge
 * left unbound and a second bridge in the same scene.
 */
#include <gtest/gtest.h>

#include "game/flow/RegisterFlowComponents.h"
#include "game/flow/StateGraphManager.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "support/EngineFixture.h"

using game::components::StateGraphManager;

namespace {

struct StandInGameManager : platform::Component {};

class StateGraphManagerTest : public testing_support::EngineFixture {
 protected:
  StateGraphManagerTest() {
    platform::GraphVariables::ResetApplication();
    auto& registry = platform::ComponentRegistry::Global();
    game::RegisterFlowComponents(registry);
    if (!registry.Find("GameManager")) registry.Add<StandInGameManager>("GameManager");
    // One state is enough to show that a machine runs the graph: after a step its current state is
    // Only.
    platform::GraphAssets::Define("tiny", R"({"states": [{"name": "Only"}]})");
  }
  ~StateGraphManagerTest() override { platform::GraphAssets::ClearDefined(); }

  // Stages all the objects of the JSON first and commits the roots in one call, so a test can list
  // the bridge ahead of the machine it has to find.
  void Build(const std::string& scene) {
    auto staged = platform::BuildScene(scene, "test.json");
    engine().CommitStaged(staged.roots, engine().ActiveScene());
  }
  // Counts the roots with the generated machine's name; each comparison adds 0 or 1.
  size_t Generated() {
    size_t n = 0;
    for (auto* root : engine().RootObjects(engine().ActiveScene()))
      n += root->Name() == StateGraphManager::GeneratedMachineName;
    return n;
  }
};

TEST_F(StateGraphManagerTest, WithoutMachineOrGraphTheBridgeStaysUnbound) {
  EXPECT_THROW(StateGraphManager::Instance(), game::utils::GameError);
  Build(R"({"objects": [{"name": "GM", "components": [{"type": "StateGraphManager"}]}]})");
  auto& bridge = StateGraphManager::Instance();
  EXPECT_EQ(bridge.StateMachineObject(), nullptr);
  EXPECT_EQ(Generated(), 0u);
  EXPECT_THROW(bridge.ObjectVariables(), game::utils::GameError);
  // Raising an event while unbound does not throw, unlike reading the object variables above; it
  // is reported in the error log.
  bridge.TriggerGraphEvent(game::StateGraphVariables::Events::OnHeroHit);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "OnHeroHit raised with no state machine bound"));
  // Nothing is defined before the first binding.
  EXPECT_THROW(bridge.GetLevelIdx(), platform::VariableError);
}

TEST_F(StateGraphManagerTest, AMachineLaterInTheSameSceneIsBoundNotDuplicated) {
  Build(R"({"objects": [{"name": "GM", "components": [{"type": "StateGraphManager", "stateGraph": "tiny"}]},
                        {"name": "Flow", "components": [{"type": "StateMachine", "graph": "tiny"}]}]})");
  // The bridge names a graph here too, but the machine already in the scene takes precedence over
  // generating one.
  EXPECT_EQ(Generated(), 0u);
  EXPECT_EQ(StateGraphManager::Instance().StateMachineObject()->GetObject().Name(), "Flow");
}

TEST_F(StateGraphManagerTest, TheGameManagerVariableHoldsTheGameManagerOfTheBridgesObject) {
  Build(R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"},
                                                     {"type": "StateGraphManager", "stateGraph": "tiny"}]}]})");
  auto& bridge = StateGraphManager::Instance();
  auto held = bridge.ObjectVariables().Get<platform::Ref<platform::Component>>("GameManager");
  // Asserted rather than expected, since the next lines dereference the reference.
  ASSERT_TRUE(held);
  EXPECT_EQ(&held->GetObject(), &bridge.GetObject());
  EXPECT_EQ(held->TypeName(), "GameManager");
  engine().Step();
  EXPECT_EQ(bridge.StateMachineObject()->CurrentStateName(), "Only");
}

TEST_F(StateGraphManagerTest, ASecondBridgeRemovesItsOwnObject) {
  Build(R"({"objects": [{"name": "GM", "components": [{"type": "StateGraphManager", "stateGraph": "tiny"}]}]})");
  auto& first = StateGraphManager::Instance();
  auto& copy = platform::SceneObject::Create("Copy");
  copy.AddComponent<StateGraphManager>();
  // The copy is gone as soon as the component has been added, with no engine step in between.
  EXPECT_FALSE(copy.IsAlive());
  EXPECT_EQ(&StateGraphManager::Instance(), &first);
  // The scene has no machine, so the first bridge generated one; the second must not add another.
  EXPECT_EQ(Generated(), 1u);
}

}  // namespace
