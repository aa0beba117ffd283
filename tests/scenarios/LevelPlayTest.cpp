/*
 * Plays small generated levels step by step and checks how the hero and the level's objects affect
 * one another. Play writes a map, builds it as the only level and enables the hero; StepUntil then
 * advances the engine until a condition holds or a step limit runs out. Results are read from the
 * game's singletons and from the event names the LevelSceneWorld base records, so Play has to come
 * before any stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelSceneWorld.h"
#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/lava/LavaCheckpoint.h"
#include "game/level_objects/lava/LavaLift.h"

namespace {

using namespace game::components;
using level_scene::Json;
using level_scene::Layer;

Json Property(const char* name, const char* type, Json value) {
  return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// Levels played with the real hero on the real physics: the objects meet the hero through
// contacts and trigger overlaps, not through calls made by the test. Each level is a long
// floor with the hero's start at cell 2 and the exit at cells 56..57; `map` adds the rest.
class LevelPlayTest : public level_scene::LevelSceneWorld {
 protected:
  void Play(std::vector<Json> objects) {
    Layer layer{"Regular"};
    layer.objects = {map.Rect("Block", 0, 0, 60, 1), map.Point("HeroStart", 2, 1), map.Rect("LevelEnd", 56, 1, 2, 3)};
    for (Json& o : objects) layer.objects.push_back(std::move(o));
    WriteMap("play", map.Map({layer}));
    levels->levels = {Entry("play")};
    levels->BuildLevel(1);
    HeroPhysics::Instance().Enable(true);
  }
  // Runs at most maxSteps steps of 0.02 s, so 3000 steps are 60 simulated seconds. The condition
  // is evaluated again after the loop, so one met by the very last step still counts. A condition
  // that stays false turns the call into a plain wait: 100 steps are 2 s.
  template <class F>
  bool StepUntil(F&& done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) engine().Step(0.02);
    return done();
  }
  float HeroX() { return HeroPhysics::Instance().Position().x; }
  long Raised(const char* name) { return std::count(raised.begin(), raised.end(), name); }

  level_scene::MapWriter map{60, 12};
};

TEST_F(LevelPlayTest, RunsThroughACheckpointToTheExit) {
  Json spawn = map.Point("SpawnPoint", 21, 1);
  Json checkpoint = map.Rect("Checkpoint", 18, 1, 2, 3,
                             Json::array({Property("isSpawnRightDirection", "bool", false),
                                          Property("spawnPoint", "object", spawn["id"])}));
  Play({spawn, checkpoint});
  ASSERT_TRUE(StepUntil([&] { return Raised("OnReachExit") > 0; }, 3000)) << "hero at x " << HeroX();
  // The centre of cell 21, 1, where Point puts the spawn object.
  EXPECT_EQ(HeroCheckpoint::Instance().SpawnPosition(), platform::Vector2(21.5f, 1.5f));
  EXPECT_LT(HeroCheckpoint::Instance().SpawnMaxSpeed(), 0) << "the checkpoint asks for a return running left";
  EXPECT_EQ(Raised("OnHeroHit"), 0);
}

TEST_F(LevelPlayTest, AWallOfRegularBlocksThrowsTheHeroBack) {
  Play({map.Rect("Block", 12, 1, 1, 3)});
  ASSERT_TRUE(StepUntil([&] { return HeroPhysics::Instance().maxSpeed < 0; }, 1000));
  EXPECT_LT(HeroX(), 12);
  StepUntil([] { return false; }, 100);
  EXPECT_LT(HeroPhysics::Instance().Velocity().x, 0) << "running back";
}

TEST_F(LevelPlayTest, AMirroredPushZoneTurnsTheHeroAndAHazardHitsIt) {
  Json push = map.Rect("PushForward", 8, 1, 3, 2, Json::array({Property("flip", "bool", true)}));
  // The hazard lies left of the start in cell 2, so the hero meets it by running right to the zone
  // at cells 8..10 and then back past its start.
  Json hazard = map.Rect("Hazard", 1, 1, 1, 1);
  Play({push, hazard});
  ASSERT_TRUE(StepUntil([&] { return Raised("OnHeroHit") > 0; }, 2000)) << "hero at x " << HeroX();
  EXPECT_LT(HeroPhysics::Instance().maxSpeed, 0);
  EXPECT_EQ(Raised("OnReachExit"), 0);
}

TEST_F(LevelPlayTest, LavaRisesWhilePlayedAndARespawnPutsItBackAtItsStart) {
  Play({map.Rect("Lava", 0, -6, 60, 4, Json::array({Property("liftSpeed", "float", 0.01), Property("enable", "bool", true)}))});
  float start = LavaLift::Instance().GetTransform().Position().y;
  StepUntil([] { return false; }, 100);
  // 0.01 a step over 100 steps makes 1.0; the tolerance leaves room for one step more or less.
  EXPECT_NEAR(LavaLift::Instance().GetTransform().Position().y - start, 1.0f, 0.011f);
  LavaCheckpoint::Instance().TeleportToCheckpoint();
  EXPECT_EQ(LavaLift::Instance().GetTransform().Position().y, start);
}

}  // namespace
