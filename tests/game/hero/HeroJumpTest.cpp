/*
 * Checks the hero's two answers to a tap: a jump when standing, and a single forward push when in
 * the air whose strength grows with the time in flight. The tests make a hero free of gravity and
 * drag, set falling and speed by hand through the components' shared instances, and step the
 * physics to compare velocities. The ring that displays the power and the graph operation for the
 * tap are tested on the same hero.
 */
#include <gtest/gtest.h>

#include "game/hero/HeroImpulseRing.h"
#include "game/hero/HeroTestWorld.h"
#include "platform/graph/GraphRegistry.h"

namespace {

using namespace hero_test;

class HeroJumpTest : public HeroWorld {
 protected:
  // A hero in the air without gravity, with the component defaults for the jump.
  HeroJump& Airborne(Vector2 velocity = {}) {
    // With gravity and drag at zero, an airborne hero's velocity changes only through the jump's
    // own forces, so the expected values can be worked out exactly.
    MakeHero({0, 10}, [&](SceneObject& hero) {
      hero.GetComponent<Rigidbody2D>()->gravityScale = 0;
      hero.GetComponent<Rigidbody2D>()->linearDrag = 0;
      hero.GetComponent<HeroJump>()->forwardImpulseBase = {10000, 0};
    });
    Hero().GetComponent<Rigidbody2D>()->SetVelocity(velocity);
    return HeroJump::Instance();
  }
  float Mass() { return Hero().GetComponent<Rigidbody2D>()->Mass(); }
};

TEST_F(HeroJumpTest, PowerCountsSecondsInTheAirUpToItsFullValue) {
  auto& jump = Airborne();
  jump.SetForwardImpulsePossible(true);
  jump.ResetPowerTime();
  struct Case {
    int steps;  // airborne steps so far
    float powerTime;
  };
  // The time starts at 0.1 and gains 0.02 a step up to 0.4: five steps give 0.2, which is half
  // power, and fifteen reach the limit, so steps 16 and 40 change nothing.
  const Case cases[] = {{1, 0.12f}, {2, 0.14f}, {5, 0.2f}, {15, 0.4f}, {16, 0.4f}, {40, 0.4f}};
  int done = 0;
  for (const auto& c : cases) {
    // The step counts in the table are totals, so only the difference from the previous row is
    // run, for example 3 steps between rows 2 and 5.
    Steps(c.steps - done);
    done = c.steps;
    EXPECT_NEAR(jump.PowerTime(), c.powerTime, 1e-4) << c.steps;
    EXPECT_NEAR(jump.ImpulsePower(), c.powerTime / 0.4f, 1e-4) << c.steps;
  }
  // With the impulse used up the timer waits at its start value, as it does standing.
  jump.SetForwardImpulsePossible(false);
  Steps(1);
  // 0.1 of 0.4 is a quarter, so the power never starts from zero.
  EXPECT_NEAR(jump.ImpulsePower(), 0.25f, 1e-5);
  HeroFalling::Instance().SetIsFalling(false);
  Steps(1);
  EXPECT_NEAR(jump.PowerTime(), 0.1f, 1e-6);
  // Standing on the ground for one step gives the forward impulse back.
  EXPECT_TRUE(jump.ForwardImpulsePossible());
}

TEST_F(HeroJumpTest, ForwardImpulseFollowsTheTravelAtFullPower) {
  struct Case {
    float vx;
    float expectedDeltaV;  // at power 1: base × 2 as a force over one step
    float maxSpeedSign;
  };
  for (const Case& c : {Case{-1, -1, -1}, Case{0, 1, 1}, Case{3, 1, 1}}) {
    SCOPED_TRACE(c.vx);
    auto& jump = Airborne({c.vx, 0});
    // Starts with the sign opposite to the expected one, so the later check proves that the tap
    // turned the running direction. For a travel of -1 it goes from 2 to -2.
    HeroPhysics::Instance().maxSpeed = -c.maxSpeedSign * 2;
    jump.SetForwardImpulsePossible(true);
    // Twenty steps are more than the fifteen needed for full power, which allows the exact
    // comparison with 1.
    Steps(20);
    ASSERT_EQ(jump.ImpulsePower(), 1);
    float before = Velocity().x;
    jump.OnPlayerInput();
    EXPECT_FALSE(jump.ForwardImpulsePossible());
    EXPECT_EQ(HeroPhysics::Instance().maxSpeed, c.maxSpeedSign * 2);
    Steps(1);
    // The tap only queues a force, which acts during the next step: 10000 × 2 for 0.02 s, divided
    // by the mass.
    EXPECT_NEAR(Velocity().x - before, c.expectedDeltaV * 20000 * 0.02f / Mass(), 1e-3);
    jump.OnPlayerInput();  // nothing left in this flight
    Steps(1);
    EXPECT_NEAR(Velocity().x - before, c.expectedDeltaV * 20000 * 0.02f / Mass(), 1e-3);
    SceneObject::Destroy(*Hero().ParentObject());
    Steps(1);
  }
}

TEST_F(HeroJumpTest, TapStandingJumpsSpinningTheRollingWay) {
  for (float maxSpeed : {2.0f, -2.0f}) {
    SCOPED_TRACE(maxSpeed);
    auto& jump = Airborne({1, -3});
    HeroFalling::Instance().SetIsFalling(false);
    HeroPhysics::Instance().maxSpeed = maxSpeed;
    jump.SetForwardImpulsePossible(true);
    jump.OnPlayerInput();
    // The fall speed of -3 is cancelled at once while the sideways speed stays; the upward push
    // follows in the next step.
    EXPECT_EQ(Velocity(), Vector2(1, 0));
    // A jump from the ground does not use up the forward impulse, so it remains for the flight.
    EXPECT_TRUE(jump.ForwardImpulsePossible());
    HeroFalling::Instance().SetIsFalling(true);  // no run push in the next step
    Steps(1);
    EXPECT_NEAR(Velocity().y, 10000 * 0.02f / Mass(), 1e-3);
    float spin = Hero().GetComponent<Rigidbody2D>()->AngularVelocity();
    EXPECT_TRUE(maxSpeed > 0 ? spin < 0 : spin > 0);  // clockwise when running right
    SceneObject::Destroy(*Hero().ParentObject());
    Steps(1);
  }
}

TEST_F(HeroJumpTest, RingShowsThePower) {
  auto& jump = Airborne();
  auto* ring = Hero().GetComponentInChildren<HeroImpulseRing>();
  ASSERT_NE(ring, nullptr);
  jump.SetForwardImpulsePossible(true);
  Steps(20);
  EXPECT_EQ(ring->GetTransform().LocalScale(), ring->maxRingScale);
  jump.ResetPowerTime();
  HeroFalling::Instance().SetIsFalling(false);
  Steps(1);
  // Standing power is 0.1 / 0.4, so the ring's scale lies a quarter of the way from its smallest
  // to its largest.
  Vector3 standing = ring->minRingScale + (ring->maxRingScale - ring->minRingScale) * 0.25f;
  EXPECT_NEAR(ring->GetTransform().LocalScale().x, standing.x, 1e-5);
  EXPECT_NEAR(ring->GetTransform().LocalScale().y, standing.y, 1e-5);
}

TEST_F(HeroJumpTest, TheGraphsTapOperationReachesTheJump) {
  Airborne();
  HeroFalling::Instance().SetIsFalling(false);
  // Looked up by name, the way a graph refers to it, and then called with the machine of the Flow
  // object.
  const auto* tap = GraphRegistry::Global().FindOperation("HeroJump.OnPlayerInput");
  ASSERT_NE(tap, nullptr);
  (*tap)(*engine().FindObject("Flow")->GetComponent<StateMachine>());
  Steps(1);
  EXPECT_GT(Velocity().y, 1);
}

}  // namespace
