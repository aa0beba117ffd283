/*
 * Checks the graph action that plays a timeline and holds its state until the timeline ends. Each
 * test puts players into the scene, then starts a machine whose Intro state waits for the timeline
 * of that name, and watches when it reaches Next. Timelines and graphs are defined in global
 * stores, which the fixture clears again.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/flow/RegisterFlowComponents.h"
#include "platform/core/Engine.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "platform/render/TimelineAssets.h"
#include "platform/render/TimelinePlayer.h"
#include "support/EngineFixture.h"

namespace {

using platform::SceneObject;
using platform::TimelinePlayer;

// A graph that waits in Intro for the timeline "Intro", then goes on to Next.
class TimelineActionTest : public testing_support::EngineFixture {
 protected:
  TimelineActionTest() {
    platform::GraphVariables::ResetApplication();
    platform::TimelineAssets::ClearCache();
    game::RegisterFlowGraph(platform::GraphRegistry::Global());
    // Half a second long, with rotation reaching 90 at the very end, so the angle shows that the
    // timeline was played through.
    platform::TimelineAssets::Define("Intro", R"({"duration": 0.5, "tracks": [
        {"target": "", "property": "rotation", "keys": [{"time": 0.5, "value": 90}]}]})");
    platform::GraphAssets::Define("intro", R"({"states": [
        {"name": "Intro", "actions": [{"do": "timeline", "name": "Intro", "wait": true}],
         "transitions": [{"done": true, "to": "Next"}]},
        {"name": "Next"}]})");
  }
  ~TimelineActionTest() override {
    platform::GraphAssets::ClearDefined();
    platform::TimelineAssets::ClearCache();
  }

  // Only assigns the timeline and does not start it; a test that wants a running player calls Play
  // itself.
  TimelinePlayer& Player(const char* name, const char* timeline = "Intro") {
    auto& p = SceneObject::Create(name).AddComponent<TimelinePlayer>();
    p.SetTimeline(timeline);
    return p;
  }
  platform::StateMachine& Machine() {
    auto& m = SceneObject::Create("Flow").AddComponent<platform::StateMachine>();
    m.SetGraph({platform::GraphAssets::Load("intro")});
    // One step lets the machine enter Intro and run its action before the test looks at it.
    engine().Step();
    return m;
  }
};

TEST_F(TimelineActionTest, TheStateWaitsForThePlayerHoldingTheTimeline) {
  // Holds a different timeline, so the action must leave it alone.
  auto& other = Player("Other", "LevelStart");
  auto& player = Player("Intro Player");
  auto& m = Machine();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FALSE(other.IsPlaying());
  // At 0.4 s the 0.5 s timeline is still running; the next 0.2 s take it past its end.
  StepSeconds(0.4);
  EXPECT_EQ(m.CurrentStateName(), "Intro");
  StepSeconds(0.2);
  EXPECT_EQ(m.CurrentStateName(), "Next");
  EXPECT_EQ(player.GetObject().GetTransform().LocalRotation(), 90);
  EXPECT_EQ(player.PlayCount(), 1);
  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, ""));
}

TEST_F(TimelineActionTest, APlayerAlreadyPlayingIsNotRestartedAndOneKeptAcrossLoadsIsFound) {
  auto& player = Player("Intro Player");
  engine().KeepOnLoad(player.GetObject());
  player.Play();
  StepSeconds(0.3);
  auto& m = Machine();
  EXPECT_EQ(player.PlayCount(), 1);
  // The player had 0.3 s behind it, so another 0.25 s passes the 0.5 s mark. Had the action
  // restarted it, the machine would still be in Intro.
  StepSeconds(0.25);
  EXPECT_EQ(m.CurrentStateName(), "Next");
}

TEST_F(TimelineActionTest, WithoutAPlayerTheFlowGoesOnAtOnceAndSaysWhy) {
  // A disabled player does not count as one that holds the timeline, so the action finds none and
  // does not wait.
  Player("Off").SetEnabled(false);
  auto& m = Machine();
  EXPECT_EQ(m.CurrentStateName(), "Next");
  auto errors = log.Messages(platform::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("state 'Intro' of 'Flow': no timeline player holds timeline 'Intro'"), std::string::npos)
      << errors[0];
}

TEST_F(TimelineActionTest, APlayerDestroyedOrSwitchedOffWhileWaitedForEndsTheWait) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy);
    // Held as a Ref because the object may be destroyed during the pass, which would leave a plain
    // reference dangling.
    platform::Ref<SceneObject> player = Player("Intro Player").ObjectRef();
    auto& m = Machine();
    engine().Step();
    ASSERT_EQ(m.CurrentStateName(), "Intro");
    if (destroy) SceneObject::Destroy(player);
    else player->SetActive(false);
    engine().Step();
    EXPECT_EQ(m.CurrentStateName(), "Next");
    // Both passes share one scene, so the machine and the player are removed; otherwise the second
    // pass would begin with leftovers of the first.
    SceneObject::Destroy(m.GetObject());
    SceneObject::Destroy(player);
    engine().Step();
  }
}

}  // namespace
