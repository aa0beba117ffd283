#include <gtest/gtest.h>

#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;
using namespace physics_test;

// A ball thrown sideways and up: its pose changes on both axes and in angle every step.
class InterpolationTest : public testing_support::EngineFixture {
 protected:
  InterpolationTest() : ball(Ball("ball", {0, 5})), body(*ball.GetComponent<Rigidbody2D>()) {
    body.interpolation = RigidbodyInterpolation2D::Interpolate;
    engine().Step(0.02);
    body.SetVelocity({3, 4});
    body.SetAngularVelocity(90);
  }
  Vector2 Pose() const { return ball.GetTransform().Position(); }

  SceneObject& ball;
  Rigidbody2D& body;
};

TEST_F(InterpolationTest, BetweenTwoStepsThePoseIsBlendedByTheStepShare) {
  // Frames of 1/144 s against 0.02 s steps: each frame leaves a different share of a step.
  int checked = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Vector2 before = Pose();
    float rotationBefore = ball.GetTransform().Rotation();
    uint64_t steps = engine().FixedStepCount();
    engine().Step(1.0 / 144);
    if (engine().FixedStepCount() != steps + 1) continue;  // the poses of one step are known
    float a = engine().FixedStepAlpha();
    Vector2 after = Pose();
    Vector2 expected = before + (after - before) * a;
    EXPECT_NEAR(body.InterpolatedPosition().x, expected.x, 1e-4) << frame;
    EXPECT_NEAR(body.InterpolatedPosition().y, expected.y, 1e-4) << frame;
    float rotationAfter = ball.GetTransform().Rotation();
    EXPECT_NEAR(body.InterpolatedRotation(), rotationBefore + (rotationAfter - rotationBefore) * a, 1e-3) << frame;
    ++checked;
  }
  EXPECT_GT(checked, 15);
}

TEST_F(InterpolationTest, TeleportsTypeChangesAndPlainBodiesShowTheCurrentPose) {
  engine().Step(0.03);  // half a step past the last one
  ASSERT_NE(body.InterpolatedPosition(), Pose());

  ball.GetTransform().SetPosition({20, 20, 0});
  EXPECT_EQ(body.InterpolatedPosition(), Vector2(20, 20));
  // The next step blends from the new place, never from the old one.
  engine().Step(0.02);
  EXPECT_LT(Vector2::Distance(body.InterpolatedPosition(), {20, 20}), 0.2f);

  engine().Step(0.03);
  body.SetBodyType(RigidbodyType2D::Static);
  EXPECT_EQ(body.InterpolatedPosition(), Pose());

  body.SetBodyType(RigidbodyType2D::Dynamic);
  engine().Step(0.03);
  body.interpolation = RigidbodyInterpolation2D::None;
  EXPECT_EQ(body.InterpolatedPosition(), Pose());
  EXPECT_EQ(body.InterpolatedRotation(), ball.GetTransform().Rotation());

  body.interpolation = RigidbodyInterpolation2D::Interpolate;
  body.SetEnabled(false);
  ball.GetTransform().SetPosition({-4, 1, 0});
  EXPECT_EQ(body.InterpolatedPosition(), Vector2(-4, 1));
}

}  // namespace
