#include <gtest/gtest.h>

#include "CameraTestWorld.h"

namespace {

using namespace camera_test;

class CameraVelocityScaleTest : public CameraWorld {
 protected:
  CameraVelocityScaleTest() { MakeRig(6); }
};

TEST_F(CameraVelocityScaleTest, TheZoomTargetFollowsTheHerosFasterAxis) {
  EXPECT_EQ(zoom->ZoomRangeStart(), 6);
  EXPECT_EQ(zoom->NextCameraScale(), 6);
  struct Case {
    Vector2 velocity;
    float target;
  };
  const Case cases[] = {
      {{5, 2}, 6},        // below velocityRangeStart: the base
      {{9, 1}, 7.8f},     // 6 + 4 × 9 ÷ 20: the ratio is taken from 0
      {{8, 0}, 7.6f},     // at the threshold the target jumps to 40 % of the range
      {{25, 0}, 10},      // past velocityRangeEnd: the widest
      {{0, -30}, 10},     // vertical speed counts the same
      {{-7.9f, 7.9f}, 6},
  };
  for (const Case& c : cases) {
    SetHeroVelocity(c.velocity);
    zoom->CalculateNextCameraScale();
    EXPECT_NEAR(zoom->NextCameraScale(), c.target, 1e-5) << c.velocity.x << "," << c.velocity.y;
  }
  // A widest zoom below the base never zooms in.
  zoom->zoomRangeEnd = 4;
  SetHeroVelocity({15, 0});
  zoom->CalculateNextCameraScale();
  EXPECT_EQ(zoom->NextCameraScale(), 6);
}

TEST_F(CameraVelocityScaleTest, TheLensMovesAtZoomSpeedUntilWithinTheTolerance) {
  engine().Step(0.02);
  zoom->Enable(true);
  vcam->SetOrthographicSize(6.05f);  // 0.05 off the base: stays
  for (int i = 0; i < 10; ++i) engine().Step(0.02);
  EXPECT_EQ(vcam->OrthographicSize(), 6.05f);

  vcam->SetOrthographicSize(6.2f);
  float last = 6.2f;
  int moves = 0;
  for (int i = 0; i < 20; ++i) {
    engine().Step(0.02);
    float now = vcam->OrthographicSize();
    if (now != last) {
      EXPECT_NEAR(last - now, zoom->zoomSpeed * 0.02f, 1e-5);
      ++moves;
    }
    last = now;
  }
  EXPECT_GE(moves, 5);
  EXPECT_LE(moves, 6);
  EXPECT_LE(last - 6, CameraVelocityScale::CameraScaleTolerance + 1e-5);
  EXPECT_GT(last, 6.05f);

  // Fast: out towards the target; switched off: held where it is.
  SetHeroVelocity({20, 0});
  for (int i = 0; i < 50; ++i) engine().Step(0.02);
  EXPECT_NEAR(vcam->OrthographicSize(), last + 50 * 0.02f, 1e-4);
  zoom->Enable(false);
  float held = vcam->OrthographicSize();
  for (int i = 0; i < 10; ++i) engine().Step(0.02);
  EXPECT_EQ(vcam->OrthographicSize(), held);
  EXPECT_FALSE(log.Contains(LogLevel::Exception, ""));
}

}  // namespace
