#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TimelineAssets.h"
#include "platform/render/TimelinePlayer.h"
#include "platform/render/VirtualCamera.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

// A player on "Director" with two children, and a camera rig at the root "Rig".
class TimelinePlayerTest : public testing_support::EngineFixture {
 protected:
  TimelinePlayerTest()
      : director(SceneObject::Create("Director")),
        player(director.AddComponent<TimelinePlayer>()),
        iris(SceneObject::Create("Iris", &director)),
        dim(SceneObject::Create("Dim", &director).AddComponent<SpriteRenderer>()),
        rig(SceneObject::Create("Rig")),
        lens(SceneObject::Create("Lens", &rig).AddComponent<VirtualCamera>()) {
    TimelineAssets::ClearCache();
    rig.AddComponent<Camera>().SetOrthographicSize(7);
    lens.SetOrthographicSize(7);
  }
  ~TimelinePlayerTest() override { TimelineAssets::ClearCache(); }

  void Use(const std::string& json) {
    TimelineAssets::Define("test", json);
    player.SetTimeline("test");
  }
  float Rotation() const { return iris.GetTransform().LocalRotation(); }

  SceneObject& director;
  TimelinePlayer& player;
  SceneObject& iris;
  SpriteRenderer& dim;
  SceneObject& rig;
  VirtualCamera& lens;
};

TEST_F(TimelinePlayerTest, KeysAreReachedAtTheirTimesWithEachEasing) {
  struct Case {
    const char* easing;
    float quarter, half;  // the value a quarter and half of the way to the key at 1 s
  };
  const Case cases[] = {
      {"linear", 2.5f, 5},       {"easeIn", 0.15625f, 1.25f}, {"easeOut", 5.78125f, 8.75f},
      {"easeInOut", 0.625f, 5},  {"step", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.easing);
    Use(std::string(R"({"duration": 2, "tracks": [{"target": "Iris", "property": "rotation", "keys": [
        {"time": 0, "value": 0}, {"time": 1, "value": 10, "easing": ")") +
        c.easing + R"("}, {"time": 2, "value": 30}]}]})");
    player.Play();
    EXPECT_EQ(Rotation(), 0);  // written at once
    engine().Step(0.25);
    EXPECT_NEAR(Rotation(), c.quarter, 1e-4);
    engine().Step(0.25);
    EXPECT_NEAR(Rotation(), c.half, 1e-4);
    StepSeconds(0.5, 0.25);
    EXPECT_FLOAT_EQ(Rotation(), 10);
    EXPECT_FLOAT_EQ(player.Time(), 1);
    engine().Step(0.25);
    EXPECT_FLOAT_EQ(Rotation(), 15);  // the last key's easing is its own: linear
    EXPECT_TRUE(player.IsPlaying());
  }
}

TEST_F(TimelinePlayerTest, EveryPropertyReachesItsTargetAndTheEndHoldsTheLastKeys) {
  iris.GetTransform().SetLocalPosition({0, 0, 3});
  Use(R"({"duration": 1, "clock": "real", "tracks": [
      {"target": "Iris", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [4, -2]}]},
      {"target": "Iris", "property": "scale", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [30, 30]}]},
      {"target": "Dim", "property": "color", "keys": [{"time": 0, "value": "#000000"}, {"time": 1, "value": [1, 0.5, 0, 1]}]},
      {"target": "Dim", "property": "alpha", "keys": [{"time": 0.5, "value": 0.2}, {"time": 1, "value": 0.6}]},
      {"target": "/Rig/Lens", "property": "lensSize", "keys": [{"time": 0, "value": 11}, {"time": 1, "value": 7}]},
      {"target": "/Rig", "property": "lensSize", "keys": [{"time": 1, "value": 5}]},
      {"target": "Iris", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]}
  ]})");
  player.Play();
  EXPECT_FALSE(iris.ActiveSelf());
  EXPECT_EQ(lens.OrthographicSize(), 11);
  StepSeconds(0.5, 0.25);
  EXPECT_EQ(iris.GetTransform().LocalPosition(), Vector3(2, -1, 3));  // z stays
  EXPECT_EQ(iris.GetTransform().LocalScale(), Vector3(15, 15, 1));
  EXPECT_EQ(dim.color, Color(0.5f, 0.25f, 0, 0.2f));  // the later alpha track wins
  EXPECT_EQ(lens.OrthographicSize(), 9);
  EXPECT_TRUE(iris.ActiveSelf());
  StepSeconds(0.75, 0.25);  // past the end: the last keys, once
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.Time(), 1);
  EXPECT_EQ(iris.GetTransform().LocalPosition(), Vector3(4, -2, 3));
  EXPECT_EQ(dim.color, Color(1, 0.5f, 0, 0.6f));
  EXPECT_EQ(lens.OrthographicSize(), 7);
  EXPECT_EQ(rig.GetComponent<Camera>()->OrthographicSize(), 5);
  iris.GetTransform().SetLocalScale({2, 2, 1});
  StepSeconds(0.5, 0.25);
  EXPECT_EQ(iris.GetTransform().LocalScale(), Vector3(2, 2, 1));  // stopped: nothing written
  EXPECT_EQ(player.PlayCount(), 1);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(TimelinePlayerTest, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeGoesOn) {
  for (const char* clock : {"game", "real"}) {
    SCOPED_TRACE(clock);
    Use(std::string(R"({"duration": 1, "clock": ")") + clock +
        R"(", "tracks": [{"target": "Iris", "property": "rotation", "keys": [{"time": 1, "value": 90}]}]})");
    iris.GetTransform().SetLocalRotation(0);
    engine().SetTimeScale(0);
    player.Play();
    StepSeconds(2);
    EXPECT_EQ(player.IsPlaying(), std::string(clock) == "game");
    engine().SetTimeScale(1);
    StepSeconds(1.1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(Rotation(), 90);
  }
}

TEST_F(TimelinePlayerTest, FirstKeysWithoutAValueStartFromWhereThingsAreAndARestartTakesThemAgain) {
  Use(R"({"duration": 1, "tracks": [
      {"target": "/Rig/Lens", "property": "lensSize", "keys": [{"time": 0}, {"time": 1, "value": 6}]},
      {"target": "Dim", "property": "alpha", "keys": [{"time": 0}, {"time": 1, "value": 0.45}]}]})");
  dim.color = Color(0, 0, 0, 0);
  lens.SetOrthographicSize(10);
  player.Play();
  engine().Step(0.25);
  EXPECT_FLOAT_EQ(lens.OrthographicSize(), 9);
  EXPECT_FLOAT_EQ(dim.color.a, 0.1125f);
  engine().Step(0.25);
  // Again mid-way: from time 0, from the values of now.
  player.Play();
  EXPECT_EQ(player.Time(), 0);
  EXPECT_EQ(player.PlayCount(), 2);
  EXPECT_FLOAT_EQ(lens.OrthographicSize(), 8);
  StepSeconds(0.5, 0.25);
  EXPECT_FLOAT_EQ(lens.OrthographicSize(), 7);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(lens.OrthographicSize(), 6);
  // Replayed at the end, it holds still: the sequence continues from where things are.
  player.Play();
  StepSeconds(0.5, 0.25);
  EXPECT_FLOAT_EQ(lens.OrthographicSize(), 6);
  EXPECT_FLOAT_EQ(dim.color.a, 0.45f);
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(TimelinePlayerTest, AMissingTargetOrComponentIsLoggedOncePerPlayAndOnlyThatTrackIsSkipped) {
  Use(R"({"duration": 0.5, "tracks": [
      {"target": "Nowhere", "property": "rotation", "keys": [{"time": 0, "value": 5}]},
      {"target": "Iris", "property": "color", "keys": [{"time": 0, "value": "#ff0000"}]},
      {"target": "/Rig/Lens/Deeper", "property": "lensSize", "keys": [{"time": 0, "value": 5}]},
      {"target": "", "property": "scale", "keys": [{"time": 0, "value": [2, 3]}]}]})");
  player.Play();
  StepSeconds(1);
  auto errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("timeline 'test' on 'Director', track 0 (rotation of 'Nowhere'): no object"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("track 1 (color of 'Iris'): the object has no renderer"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("track 2"), std::string::npos) << errors[2];
  EXPECT_EQ(director.GetTransform().LocalScale(), Vector3(2, 3, 1));
  player.Play();
  EXPECT_EQ(log.Messages(LogLevel::Error).size(), 6u);

  // A target found at play and destroyed while playing is let go.
  Use(R"({"duration": 1, "tracks": [{"target": "Iris", "property": "rotation", "keys": [{"time": 1, "value": 5}]}]})");
  player.Play();
  SceneObject::Destroy(iris);
  StepSeconds(1.5);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(log.Messages(LogLevel::Exception).size(), 0u);
}

TEST_F(TimelinePlayerTest, PlayOnAwakeStartsItAndAnInactiveRootIsFoundByItsPath) {
  auto& hidden = SceneObject::Create("Hidden");
  hidden.SetActive(false);
  TimelineAssets::Define("wake", R"({"duration": 1, "tracks": [
      {"target": "/Hidden", "property": "active", "keys": [{"time": 0.5, "value": true}]}]})");
  auto& other = SceneObject::Create("Other");
  other.SetActive(false);
  auto& p = other.AddComponent<TimelinePlayer>();
  p.SetTimeline("wake");
  p.playOnAwake = true;
  other.SetActive(true);
  EXPECT_TRUE(p.IsPlaying());
  StepSeconds(0.6);
  EXPECT_TRUE(hidden.ActiveSelf());
}

}  // namespace
