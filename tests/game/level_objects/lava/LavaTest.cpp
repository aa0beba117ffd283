/*
 * Checks the rising lava and its return to the start. LavaLift raises the object by liftSpeed on
 * each physics step while it is switched on, and LavaCheckpoint puts the same object back where it
 * began. Both components share one transform, which the tests read to follow the height.
 */
#include <gtest/gtest.h>

#include "game/level_objects/lava/LavaCheckpoint.h"
#include "game/level_objects/lava/LavaLift.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using game::components::LavaCheckpoint;
using game::components::LavaLift;
using platform::Vector3;

class LavaTest : public testing_support::EngineFixture {
 protected:
  // The start position is set before the checkpoint component is added, so that it is already in
  // place when the component is created.
  LavaTest() : lava(platform::SceneObject::Create("Lava")) {
    lava.GetTransform().SetPosition({4, -3, 1});
    lift = &lava.AddComponent<LavaLift>();
    lift->liftSpeed = 0.01f;
    checkpoint = &lava.AddComponent<LavaCheckpoint>();
  }
  float Height() const { return lava.GetTransform().Position().y; }

  platform::SceneObject& lava;
  LavaLift* lift;
  LavaCheckpoint* checkpoint;
};

// liftSpeed is a distance per step, not per second: 0.01 over 50 steps of 0.02 s gives 0.5, and
// over 100 steps of 0.01 s gives 1. The tolerance of 0.011 allows for one step more or less in
// that second.
TEST_F(LavaTest, RisesByItsSpeedOnEveryPhysicsStep) {
  struct Case {
    float fixedStep;
    float risePerSecond;
  };
  for (Case c : {Case{0.02f, 0.5f}, Case{0.01f, 1.0f}}) {
    SCOPED_TRACE(c.fixedStep);
    engine().SetFixedDeltaTime(c.fixedStep);
    lift->Enable(true);
    // The second case goes on from the height the first one reached, so the rise is measured from
    // here.
    float start = Height();
    uint64_t steps = engine().FixedStepCount();
    StepSeconds(1.0, 0.01);
    EXPECT_NEAR(Height() - start, (engine().FixedStepCount() - steps) * 0.01f, 1e-4);
    EXPECT_NEAR(Height() - start, c.risePerSecond, 0.011f);
    EXPECT_EQ(lava.GetTransform().Position().x, 4);
    EXPECT_EQ(lava.GetTransform().Position().z, 1);
  }
}

TEST_F(LavaTest, StandsStillWhileOffAndStopsWhereItIs) {
  StepSeconds(1.0);
  EXPECT_EQ(Height(), -3);
  // Setting the field directly works like calling Enable(true).
  lift->enable = true;
  StepSeconds(1.0);
  lift->Enable(false);
  float stopped = Height();
  StepSeconds(1.0);
  EXPECT_EQ(Height(), stopped);
  EXPECT_GT(stopped, -3);
}

TEST_F(LavaTest, RespawnPutsItBackAtItsStartNotBelowWhereItRose) {
  lift->Enable(true);
  StepSeconds(20.0);
  // Rising from -3 to above 6 takes more than 900 steps of 0.01, so the lava is well away from its
  // start before it is sent back.
  EXPECT_GT(Height(), 6);
  checkpoint->TeleportToCheckpoint();
  EXPECT_EQ(lava.GetTransform().Position(), Vector3(4, -3, 1));
  EXPECT_EQ(&LavaLift::Instance(), lift);
  EXPECT_EQ(&LavaCheckpoint::Instance(), checkpoint);
}

}  // namespace
