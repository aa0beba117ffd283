#include <gtest/gtest.h>

#include "platform/render/ParticleEffect.h"
#include "platform/render/TrailRenderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

class LookModelTest : public testing_support::EngineFixture {};

TEST_F(LookModelTest, TrailCollectsPointsAsTheObjectMovesAndForgetsOldOnes) {
  auto& o = SceneObject::Create("hero");
  auto& trail = o.AddComponent<TrailRenderer>();
  trail.time = 0.2f;
  for (int i = 0; i < 5; ++i) {
    o.GetTransform().SetPosition({0.5f * i, 0, 0});
    engine().Step(0.02);
  }
  EXPECT_EQ(trail.PositionCount(), 5);
  engine().Step(0.02);  // standing still adds nothing
  EXPECT_EQ(trail.PositionCount(), 5);
  trail.Clear();
  EXPECT_EQ(trail.PositionCount(), 0);
  engine().Step(0.02);
  EXPECT_EQ(trail.PositionCount(), 1);
  for (int i = 0; i < 20; ++i) engine().Step(0.02);
  EXPECT_EQ(trail.PositionCount(), 0);  // the last point grew older than `time`

  trail.SetEnabled(false);
  o.GetTransform().SetPosition({9, 0, 0});
  engine().Step(0.02);
  EXPECT_EQ(trail.PositionCount(), 0);
  EXPECT_FALSE(trail.IsVisible());
}

TEST_F(LookModelTest, ParticleEffectPlaysForItsDurationAndRestartsOnPlay) {
  auto& fx = SceneObject::Create("fx").AddComponent<ParticleEffect>();
  fx.duration = 0.1f;
  EXPECT_FALSE(fx.IsPlaying());
  fx.Play();
  engine().Step(0.05);
  EXPECT_TRUE(fx.IsPlaying());
  fx.Play();
  engine().Step(0.06);
  EXPECT_TRUE(fx.IsPlaying());
  engine().Step(0.06);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.PlayCount(), 2);
}

}  // namespace
