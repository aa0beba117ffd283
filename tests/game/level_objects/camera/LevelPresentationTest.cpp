/*
 * Checks the level's post-processing volume and its start and end sequences. The volume turns the
 * stored quality setting into a weight of 0 or 1, once at creation and again whenever UpdateVolume
 * is called. The sequences wrap a timeline player and start it only when asked. The fixture clears
 * the shared timeline cache before and after each test, so no loaded timeline carries over.
 */
#include <gtest/gtest.h>

#include "game/hero/HeroPhysics.h"
#include "game/level_objects/camera/LevelEndTimeline.h"
#include "game/level_objects/camera/LevelStartTimeline.h"
#include "game/level_objects/camera/PostprocessingLevelVolume.h"
#include "game/progress/DataStorage.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/TimelineAssets.h"
#include "platform/render/TimelinePlayer.h"
#include "platform/store/Store.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;
using namespace game::components;

class LevelPresentationTest : public testing_support::EngineFixture {
 protected:
  LevelPresentationTest() { TimelineAssets::ClearCache(); }
  ~LevelPresentationTest() override { TimelineAssets::ClearCache(); }

  // The PostProcessVolume comes first because the level volume sets its weight as soon as it is
  // added, without waiting for an engine step.
  PostprocessingLevelVolume& Volume() {
    auto& o = SceneObject::Create("Post Processing");
    o.AddComponent<PostProcessVolume>();
    return o.AddComponent<PostprocessingLevelVolume>();
  }
  float Weight(PostprocessingLevelVolume& v) { return v.GetObject().GetComponent<PostProcessVolume>()->Weight(); }
  // Adds the player with its timeline before the sequence component T that drives it.
  template <class T>
  T& Sequence(const char* name, const char* timeline) {
    auto& o = SceneObject::Create(name);
    o.AddComponent<TimelinePlayer>().SetTimeline(timeline);
    return o.AddComponent<T>();
  }
};

TEST_F(LevelPresentationTest, TheVolumeFollowsTheStoredGraphicsSetting) {
  // Nothing stored: the setting is written as off, and the volume is off.
  auto& first = Volume();
  EXPECT_EQ(Weight(first), 0);
  EXPECT_EQ(Store::Current().GetInt(game::DataStorage::IsHighQualityPref), 0);
  EXPECT_FALSE(first.IsEnabled());

  Store::Current().SetInt(game::DataStorage::IsHighQualityPref, 1);
  auto& second = Volume();  // the newcomer takes over
  EXPECT_EQ(&PostprocessingLevelVolume::Instance(), &second);
  EXPECT_EQ(Weight(second), 1);
  EXPECT_TRUE(second.IsEnabled());

  // IsEnabled reads the actual weight and not the stored setting, and anything short of full
  // weight counts as off.
  second.GetObject().GetComponent<PostProcessVolume>()->SetWeight(0.99f);
  EXPECT_FALSE(second.IsEnabled());
  // Storing the setting is one step and applying it another: UpdateVolume has to follow
  // SetHighQuality.
  game::DataStorage::SetHighQuality(false);
  second.UpdateVolume();
  EXPECT_EQ(Weight(second), 0);
  game::DataStorage::SetHighQuality(true);
  second.UpdateVolume();
  EXPECT_TRUE(second.IsEnabled());
}

TEST_F(LevelPresentationTest, TheStartSequencePlaysWhereTheHeroStandsAndTheEndOneOnRequest) {
  auto& hero = SceneObject::Create("Hero");
  hero.GetTransform().SetPosition({12.5f, -3, 4});
  hero.AddComponent<HeroPhysics>().SetEnabled(false);

  auto& start = Sequence<LevelStartTimeline>("Level Start", "LevelStart");
  // The hero's z is 4 and the sequence starts at 5, so the expected 0 shows that only x and y are
  // taken from the hero. Moving the sequence must not start it either.
  start.GetObject().GetTransform().SetPosition({0, 0, 5});
  EXPECT_EQ(&LevelStartTimeline::Instance(), &start);
  start.MoveToHeroPosition();
  EXPECT_EQ(start.GetObject().GetTransform().Position(), Vector3(12.5f, -3, 0));
  auto& startPlayer = *start.GetObject().GetComponent<TimelinePlayer>();
  EXPECT_FALSE(startPlayer.IsPlaying());
  start.RunLevelStartAnimation();
  EXPECT_TRUE(startPlayer.IsPlaying());

  auto& end = Sequence<LevelEndTimeline>("Level End", "LevelEnd");
  EXPECT_EQ(&LevelEndTimeline::Instance(), &end);
  end.PlayLevelEndAnimation();
  // A second call while the first is still playing has to start the timeline again, which the play
  // count of 2 proves.
  end.PlayLevelEndAnimation();  // again, as the next-level button does
  EXPECT_EQ(end.GetObject().GetComponent<TimelinePlayer>()->PlayCount(), 2);
}

}  // namespace
