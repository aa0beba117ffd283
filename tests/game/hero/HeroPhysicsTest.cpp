/*
 * Checks how the hero's body is pushed, turned, stopped and frozen, and how the factory places it
 * on the grid. Most tests start from a hero without gravity or drag, so a velocity change comes
 * from the run push or from the call under test. The sign of maxSpeed is the run direction, which
 * is why many checks read that field rather than the motion.
 */
#include <gtest/gtest.h>

#include "game/hero/HeroFactory.h"
#include "game/hero/HeroTestWorld.h"

namespace {

using namespace hero_test;

// A hero floating without gravity or drag, flagged as standing or falling as a test needs.
class HeroPhysicsTest : public HeroWorld {
 protected:
  // The fields are set through the configure callback, before the hero wakes, because waking turns
  // isMoveRight into the sign of maxSpeed: 2 with right false becomes -2. The falling flag can
  // only be set afterwards, once the HeroFalling instance exists.
  HeroPhysics& Floating(bool falling, float maxSpeed = 2, bool right = true) {
    MakeHero({0, 10}, [&](SceneObject& hero) {
      hero.GetComponent<Rigidbody2D>()->gravityScale = 0;
      hero.GetComponent<Rigidbody2D>()->linearDrag = 0;
      hero.GetComponent<HeroPhysics>()->maxSpeed = maxSpeed;
      hero.GetComponent<HeroPhysics>()->isMoveRight = right;
    });
    HeroFalling::Instance().SetIsFalling(falling);
    return HeroPhysics::Instance();
  }
  Rigidbody2D& Body() { return *Hero().GetComponent<Rigidbody2D>(); }
};

TEST_F(HeroPhysicsTest, RunDirectionAtCreationComesFromIsMoveRight) {
  auto& hero = Floating(false, 2, false);
  EXPECT_EQ(hero.maxSpeed, -2);
  float mass = Body().Mass();
  Steps(1);
  EXPECT_NEAR(Velocity().x, -2 / mass, 1e-4);  // one run push: an impulse of maxSpeed
}

TEST_F(HeroPhysicsTest, DirectionCheckTurnsOnlyOnMostlySidewaysTravel) {
  // The velocities are three times the plain cases: the run push adds a little each step
  // before the first check, 0.05 s after start.
  struct Case {
    Vector2 velocity;
    float expected;
  };
  // Sideways travel must outweigh vertical travel clearly enough: {-3, 4.5} has a ratio of 1.5 and
  // turns the hero, {-3, 6} has a ratio of 2 and does not. Standing still keeps the direction.
  const Case cases[] = {{{-3, 4.5f}, -2}, {{-3, 6}, 2}, {{0, 0}, 2}, {{3, -1}, 2}, {{-5, -1}, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity.x << "," << c.velocity.y);
    auto& hero = Floating(false);
    Body().SetVelocity(c.velocity);
    // Four steps make 0.08 s, enough to pass the first check at 0.05 s.
    Steps(4);
    EXPECT_EQ(hero.maxSpeed, c.expected);
    // MakeHero put the hero under an inactive holder, so destroying that parent removes both
    // before the next row creates a new hero.
    SceneObject::Destroy(*Hero().ParentObject());
    Steps(1);
  }
}

TEST_F(HeroPhysicsTest, FallingStopsThePushAndTheChecksButNotTheReAim) {
  auto& hero = Floating(true);
  Body().SetVelocity({-4, 0});
  Steps(10);
  EXPECT_EQ(hero.maxSpeed, 2);
  EXPECT_NEAR(Velocity().x, -4, 1e-4);  // no push while falling
  struct Case {
    Vector2 impulse;
    float expected;
  };
  // One hero goes through the rows in order, so the order matters: a purely vertical impulse keeps
  // the direction it finds, 2 in the first row but -2 in the third, because the second row has
  // just turned the hero left.
  const Case cases[] = {{{0, 10000}, 2}, {{-10000, 0}, -2}, {{0, -10000}, -2}, {{10, 10}, 2}, {{-1, 1.9f}, 2}};
  for (const auto& c : cases) {
    hero.SendImpulse(c.impulse);
    EXPECT_EQ(hero.maxSpeed, c.expected) << c.impulse.x << "," << c.impulse.y;
  }
}

TEST_F(HeroPhysicsTest, SendImpulseIsAForceOverTheNextStep) {
  auto& hero = Floating(true);
  float mass = Body().Mass();
  hero.SendImpulse({0, 1000});
  // Nothing moves until physics runs; the step then adds 1000 * 0.02 / mass, that is 20 / mass.
  EXPECT_EQ(Velocity().y, 0);
  Steps(1);
  EXPECT_NEAR(Velocity().y, 1000 * 0.02f / mass, 1e-3);
}

TEST_F(HeroPhysicsTest, ResetVelocityZeroesOnlyWhatIsAsked) {
  auto& hero = Floating(true);
  Body().SetVelocity({3, 4});
  Body().SetAngularVelocity(90);
  // The arguments select x, y and spin in that order, so this call clears only the 4 and keeps
  // both the 3 and the 90.
  hero.ResetVelocity(false, true, false);
  EXPECT_EQ(Velocity(), Vector2(3, 0));
  EXPECT_EQ(Body().AngularVelocity(), 90);
  hero.ResetVelocity(true, false, true);
  EXPECT_EQ(Velocity(), Vector2(0, 0));
  EXPECT_EQ(Body().AngularVelocity(), 0);
}

TEST_F(HeroPhysicsTest, StaticHeroReadsStillAndIgnoresPushes) {
  auto& hero = Floating(false);
  Body().SetVelocity({3, 0});
  hero.Enable(false);
  EXPECT_EQ(Velocity(), Vector2());
  hero.SendImpulse({-10000, 0});
  EXPECT_EQ(hero.maxSpeed, -2);  // still re-aimed
  Steps(10);
  EXPECT_EQ(Position(), Vector2(0, 10));
  // The direction changed while static takes effect now: the run push goes left, although the
  // velocity before freezing was to the right.
  hero.Enable(true);
  Steps(1);
  EXPECT_LT(Velocity().x, 0);
}

TEST_F(HeroPhysicsTest, TorqueBeforeTheBodyIsLookedUpDoesNothing) {
  auto& o = SceneObject::Create("asleep");
  // An inactive object does not wake its components, so HeroPhysics has no body yet; both calls
  // must return without logging anything.
  o.SetActive(false);
  auto& hero = o.AddComponent<HeroPhysics>();
  log.Clear();
  hero.SendTorque(1000);
  hero.ResetVelocity(true, true, true);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HeroPhysicsTest, FactorySnapsToTheCellCentreOnlyWhileEditing) {
  engine().SetPlaying(false);
  auto& o = SceneObject::Create("hero");
  auto& factory = o.AddComponent<HeroFactory>();
  factory.x = -3;
  factory.y = 7;
  engine().Step(0.02);
  // The centre is the cell plus one half: -3 gives -2.5 and 7 gives 7.5.
  EXPECT_EQ(o.GetTransform().Position(), Vector3(-2.5f, 7.5f, 0));
  engine().SetPlaying(true);
  auto& running = SceneObject::Create("hero2").AddComponent<HeroFactory>();
  EXPECT_FALSE(running.Enabled());
}

}  // namespace
