/*
 * Plays an animator through states that carry named hooks and checks which custom graph events
 * come out as each hooked state ends. The fixture registers the flow components, sets up a Flow
 * object with a state machine and the manager, and gathers the names of custom events in one list
 * that the test compares after each stretch of time.
 */
#include <gtest/gtest.h>

#include "game/flow/DeadAnimationState.h"
#include "game/flow/RegisterFlowComponents.h"
#include "game/flow/SpawnAnimationState.h"
#include "game/flow/StateGraphManager.h"
#include "platform/core/Engine.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "platform/render/Animator.h"
#include "support/EngineFixture.h"

namespace {

class AnimationStateTest : public testing_support::EngineFixture {
 protected:
  AnimationStateTest() {
    platform::GraphVariables::ResetApplication();
    game::RegisterFlowComponents(platform::ComponentRegistry::Global());
    auto& flow = platform::SceneObject::Create("Flow");
    flow.AddComponent<platform::StateMachine>();
    flow.AddComponent<game::components::StateGraphManager>();
    listener = platform::EventBus::Register(platform::EventHooks::Custom,
                                            [this](const platform::GraphEvent& e) { raised.push_back(e.name); });
  }
  // The listener captures this, so it must be gone before the fixture is; a later custom event
  // would otherwise write to a destroyed vector.
  ~AnimationStateTest() override { platform::EventBus::Unregister(platform::EventHooks::Custom, listener); }

  std::vector<std::string> raised;
  int listener = 0;
};

TEST_F(AnimationStateTest, LeavingTheHookedStatesTellsTheGraph) {
  auto& hero = platform::SceneObject::Create("Hero");
  hero.SetActive(false);  // the hooks are attached as the animator wakes
  auto& animator = hero.AddComponent<platform::Animator>();
  animator.states = {{"Dead", 0.5f, "Spawn", {"DeadAnimationState"}, {}},
                     {"Spawn", 0.5f, "Idle", {"SpawnAnimationState"}, {}},
                     {"Idle", 1, "", {}, {}}};
  hero.SetActive(true);
  // Dead lasts 0.5 s, so nothing is raised at 0.3 s. At 0.6 s Dead has given way to Spawn, and by
  // 1.1 s Spawn has ended too.
  StepSeconds(0.3);
  EXPECT_TRUE(raised.empty());
  StepSeconds(0.3);
  EXPECT_EQ(raised, std::vector<std::string>{"OnDeadAnimationEnd"});
  StepSeconds(0.5);
  EXPECT_EQ(raised, (std::vector<std::string>{"OnDeadAnimationEnd", "OnSpawnAnimationEnd"}));
}

}  // namespace
