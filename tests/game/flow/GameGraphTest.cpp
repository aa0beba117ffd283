/*
 * Runs the game's own state graph against a container that only records, to check its bindings,
 * its events and the order of its transitions. StartInLevel builds the scene objects, puts the
 * container and the state machine on one object, loads the graph and steps once, which leaves the
 * machine in Play. From there the tests send events and button presses and read the current state
 * straight after each one. The component, graph and timeline registrations are global and outlive
 * a test, so the fixture sets them up anew and puts the timeline player back at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/flow/GameManagerState.h"
#include "game/flow/GameManagerStateContainer.h"
#include "game/flow/RegisterFlowComponents.h"
#include "game/flow/StateGraphVariables.h"
#include "platform/core/Engine.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "support/EngineFixture.h"

namespace {

// Stands in for the game's code states: the wiring is the graph's, whatever the states do.
struct RecordingContainer : platform::Component, platform::GraphStateContainer {
  std::vector<int32_t> entered;
  void OnGraphStateEnter(int32_t state) override { entered.push_back(state); }
  void OnGraphStateExit(int32_t) override {}
};

class GameGraphTest : public testing_support::EngineFixture {
 protected:
  // The game's graph run in a level scene of its own, with the HUD the graph shows as the
  // intro begins, stepped once: into play, as no timeline waits.
  platform::StateMachine& StartInLevel() {
    engine().ResetScene("Level");
    auto& ui = platform::SceneObject::Create("Interface");
    auto& safe = platform::SceneObject::Create("Safe", &ui);
    auto& panels = platform::SceneObject::Create("Panels", &safe);
    platform::SceneObject::Create("HUD", &panels).SetActive(false);
    auto& end = platform::SceneObject::Create("Level End Screen", &panels);
    platform::SceneObject::Create("Buttons", &platform::SceneObject::Create("Card", &end)).SetActive(false);
    platform::SceneObject::Create("Hint", &end).SetActive(false);
    auto& object = platform::SceneObject::Create("Flow");
    object.AddComponent<RecordingContainer>();
    auto& machine = object.AddComponent<platform::StateMachine>();
    // Object variables are set before the graph, so they are in place when its first states run.
    machine.ObjectVariables().Set(game::StateGraphVariables::MenuSceneName, std::string("Menu"));
    machine.SetGraph({platform::GraphAssets::Load("game")});
    engine().Step();
    return machine;
  }
  GameGraphTest() {
    platform::GraphVariables::ResetApplication();
    game::RegisterFlowComponents(platform::ComponentRegistry::Global());
  }
  // The player sits in the global registry, so without this the one from InstantTimelines would
  // stay in force for later tests.
  ~GameGraphTest() override { platform::GraphRegistry::Global().SetTimelinePlayer(game::PlayTimeline); }

  // The wiring alone: every timeline ends at once, as if played.
  static void InstantTimelines() {
    // A player starts a timeline and returns a check for whether it has ended; this check is true
    // from the first call, so no state waits.
    platform::GraphRegistry::Global().SetTimelinePlayer(
        [](platform::StateMachine&, const std::string&) -> std::function<bool()> { return [] { return true; }; });
  }
};

TEST_F(GameGraphTest, TheGameGraphLoadsAndBindsEveryFlowState) {
  platform::GraphRegistry registry;  // only what the flow declares
  game::RegisterFlowGraph(registry);
  auto asset = platform::LoadGraphFile(engine().DataDir() / "graph/game.graph.json", registry);
  // A set, so several states bound to the same value count once: the 34 below is the number of
  // different bound values, not of states in the graph.
  std::set<int32_t> bound;
  for (const auto& state : asset.states)
    if (state.bound) bound.insert(*state.bound);
  EXPECT_EQ(bound.size(), 34u);
  // Checked one way only: each of these variables needs its event in the graph, while the graph
  // may declare further events.
  for (const auto& [variable, member] : game::StateGraphVariables::EventVariables) {
    auto name = game::ToString(member);
    EXPECT_NE(std::find(asset.events.begin(), asset.events.end(), name), asset.events.end()) << name;
  }
}

TEST_F(GameGraphTest, TheLevelFlowFollowsTheWiring) {
  // Must come before StartInLevel, whose step already runs the graph's first states.
  InstantTimelines();
  platform::StateMachine& machine = StartInLevel();
  ASSERT_EQ(machine.CurrentStateName(), "Play");

  struct Step {
    enum { Event, Button } kind;
    const char* name;
    // Where the machine comes to rest after the trigger; states it merely passes through don't
    // show here.
    const char* then;
  };
  // The rows are one continuous walk, each starting in the state the row before it ended in, so a
  // row can't be moved or removed alone. For example, OnDeadAnimationEnd is sent from HeroHit,
  // which the OnHeroHit row reached.
  const Step steps[] = {
      {Step::Button, "PauseButton", "Pause"},
      {Step::Button, "SoundButton", "Pause"},  // ChangeSound and back
      {Step::Button, "ResumeButton", "Play"},
      {Step::Event, "OnShowTutorial", "Tutorial"},
      {Step::Button, "CloseTutorialButton", "Play"},
      {Step::Event, "OnRiseRewarded", "RiseRewardedInPlay"},
      {Step::Button, "WatchRewardedButton", "RewardedAdInPlay"},
      {Step::Event, "OnAdFailedToShow", "RewardedShowFailedInPlay"},
      {Step::Button, "CloseAdErrorButton", "Play"},
      {Step::Event, "OnHeroHit", "HeroHit"},
      {Step::Event, "OnDeadAnimationEnd", "SpawnStart"},
      {Step::Event, "OnSpawnAnimationEnd", "Play"},  // through SpawnFinish
      {Step::Event, "OnReachExit", "LevelEndMenu"},  // through the level end states
      {Step::Button, "NextButton", "LevelEndAd"},
      {Step::Event, "OnDonateAdSkip", "LoadNextLevel"},
      {Step::Event, "OnLastLevel", "LastLevel"},
      {Step::Button, "CloseLastLevelButton", "LoadNextLevel"},
  };
  for (const Step& step : steps) {
    // A wrong state doesn't stop the loop and can make later rows fail too, so the first name
    // reported is the one to look at.
    SCOPED_TRACE(step.name);
    // Events go straight to the machine, while a press goes out from a new object that carries the
    // button's name.
    if (step.kind == Step::Event) machine.TriggerEvent(step.name);
    else platform::ButtonPressEvent::Trigger(platform::SceneObject::Create(step.name));
    // No engine step lies between trigger and check, so the whole chain of transitions has to
    // finish within the trigger.
    EXPECT_EQ(machine.CurrentStateName(), step.then);
  }
  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, ""));
}

TEST_F(GameGraphTest, LosingThePlayersAttentionPausesPlayUntilThePlayerResumes) {
  platform::StateMachine& machine = StartInLevel();
  ASSERT_EQ(machine.CurrentStateName(), "Play");

  engine().SetApplicationPaused(true);
  EXPECT_EQ(machine.CurrentStateName(), "Pause");
  double gameTime = engine().GameTime();
  StepSeconds(1);
  // Compared exactly: the game clock must stand still for the whole second, not just run slower.
  EXPECT_EQ(engine().GameTime(), gameTime);  // nothing runs in game time meanwhile
  engine().SetApplicationPaused(false);
  // Half a second of frames gives a wrong automatic resume time to show.
  StepSeconds(0.5);
  EXPECT_EQ(machine.CurrentStateName(), "Pause");  // back, but paused until the player resumes
  // Losing attention again while paused keeps the pause; the pause key resumes.
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  EXPECT_EQ(machine.CurrentStateName(), "Pause");
  // Sent without a source object, by name alone. The same name works both ways: this press leads
  // from Pause to Play and the next one back to Pause.
  platform::EventBus::Trigger({platform::EventHooks::ButtonPress, {}, "PauseButton", {}});
  EXPECT_EQ(machine.CurrentStateName(), "Play");
  platform::EventBus::Trigger({platform::EventHooks::ButtonPress, {}, "PauseButton", {}});
  EXPECT_EQ(machine.CurrentStateName(), "Pause");
}

}  // namespace
