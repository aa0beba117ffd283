#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroEffect.h"
#include "game/hero/HeroHit2dCollision.h"
#include "game/hero/HeroTestWorld.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/ParticleEffect.h"

namespace {

using namespace hero_test;

class HeroScenarioTest : public HeroWorld {
 protected:
  // The hero settled on the floor, running right.
  void Settle(float x = 2.5f) {
    MakeHero({x, 1.4f});
    ASSERT_TRUE(StepUntil([&] { return !Falling(); }, 100));
    Steps(150);
  }
  // Steps until the hero has left the ground and come down again; the number of steps.
  int FlyAndLand(const std::function<void()>& eachAirStep = {}) {
    int steps = 0;
    bool left = false;
    while (steps++ < 500) {
      Steps(1);
      if (Falling()) {
        left = true;
        if (eachAirStep) eachAirStep();
      } else if (left) {
        break;
      }
    }
    return steps;
  }
};

TEST_F(HeroScenarioTest, LandsThenRunsAtItsSettledSpeed) {
  Floor(0, 200);
  MakeHero({2.5f, 4});
  EXPECT_TRUE(Falling());
  Steps(10);
  EXPECT_TRUE(Falling());
  EXPECT_NEAR(Velocity().x, 0, 1e-3);  // no run push in the air
  ASSERT_TRUE(StepUntil([&] { return !Falling(); }, 100));
  EXPECT_NEAR(Bottom(), 1, 0.05f);
  Steps(600);
  std::printf("settled speed: %.2f cells/s\n", Velocity().x);
  EXPECT_GE(Velocity().x, 4);
  EXPECT_LE(Velocity().x, 6);
  EXPECT_LT(Hero().GetComponent<Rigidbody2D>()->AngularVelocity(), 0);  // rolling clockwise
}

TEST_F(HeroScenarioTest, TurnsAtAWallAndRunsBack) {
  Floor(0, 30);
  // A wall three cells high that throws the hero back, as the level's blocks do.
  Block(14, 1, 1, 3).GetComponent<BoxCollider2D>()->SetBounciness(1);
  Settle();
  EXPECT_GT(HeroPhysics::Instance().maxSpeed, 0);
  ASSERT_TRUE(StepUntil([&] { return HeroPhysics::Instance().maxSpeed < 0; }, 300));
  EXPECT_LT(Position().x, 14);
  Steps(150);
  EXPECT_LT(Velocity().x, -3);
  EXPECT_FALSE(Falling());
}

TEST_F(HeroScenarioTest, RollsAcrossTheSeamsOfSeparateBlocksWithoutLosingSpeed) {
  Block(-40, 0, 40, 1);  // a run-up to reach full speed
  Floor(0, 20);
  Block(20, 0, 20, 1);
  MakeHero({-38.5f, 1.4f});
  ASSERT_TRUE(StepUntil([&] { return Position().x >= 0.5f; }, 1000));
  float entry = Velocity().x;
  float minSpeed = entry, minY = Position().y, maxY = Position().y;
  bool everFalling = false;
  while (Position().x < 19.5f) {
    Steps(1);
    minSpeed = std::min(minSpeed, Velocity().x);
    minY = std::min(minY, Position().y);
    maxY = std::max(maxY, Position().y);
    everFalling = everFalling || Falling();
    ASSERT_LT(engine().FixedStepCount(), 3000u);
  }
  std::printf("seams: entry %.3f cells/s, slowest %.3f, exit %.3f, height range %.4f\n", entry, minSpeed, Velocity().x,
              maxY - minY);
  EXPECT_GT(entry, 4);
  EXPECT_GE(minSpeed, entry * 0.995f);
  EXPECT_LT(maxY - minY, 0.01f);  // no hop at a seam
  EXPECT_FALSE(everFalling);
}

TEST_F(HeroScenarioTest, StartsFallingOnceThePassedEdgeIsOutOfTheProbesReach) {
  Floor(0, 10);
  Settle();
  float r = HeroPhysics::Instance().Extents().x;
  ASSERT_TRUE(StepUntil([&] { return Falling(); }, 300));
  // Nothing below the probe's line: the centre has gone past the edge at x = 10, and the
  // hero has rolled round the corner until it lost touch, no further.
  EXPECT_GT(Position().x, 10);
  EXPECT_LT(Position().x, 10 + 2 * r);
  float y = Position().y;
  Steps(20);
  EXPECT_LT(Position().y, y - 0.5f);
}

TEST_F(HeroScenarioTest, JumpClearsTwoToThreeCellsAndAFullImpulseCarriesThreeToFiveFurther) {
  Floor(-5, 400);
  Settle();
  float ground = Bottom();
  float top = ground;
  float x0 = Position().x;
  Tap();
  FlyAndLand([&] { top = std::max(top, Bottom()); });
  float plain = Position().x - x0;
  std::printf("jump: %.2f cells high, %.2f cells long\n", top - ground, plain);
  EXPECT_GE(top - ground, 2);
  EXPECT_LE(top - ground, 3);

  Steps(150);
  x0 = Position().x;
  Tap();
  bool tapped = false;
  FlyAndLand([&] {
    if (!tapped && HeroJump::Instance().ImpulsePower() >= 1) {
      Tap();
      tapped = true;
    }
  });
  ASSERT_TRUE(tapped);
  float further = Position().x - x0 - plain;
  std::printf("full forward impulse: %.2f cells further\n", further);
  EXPECT_GE(further, 3);
  EXPECT_LE(further, 5);
}

TEST_F(HeroScenarioTest, TapsThatComeTogetherGiveOneJump) {
  // Two fingers, or a key and a click, in one physics step (or before the hero has taken
  // off) must not add their jump forces up.
  struct Case {
    int taps;
    int stepsBetween;
  };
  Floor(-5, 400);
  float single = 0;
  for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{2, 1}, Case{2, 2}}) {
    SCOPED_TRACE(testing::Message() << c.taps << " taps " << c.stepsBetween << " steps apart");
    Settle(2.5f + 60 * (c.taps + c.stepsBetween));
    float ground = Bottom(), top = ground;
    for (int k = 0; k < c.taps; ++k) {
      if (k > 0) Steps(c.stepsBetween);
      Tap();
    }
    FlyAndLand([&] { top = std::max(top, Bottom()); });
    if (c.taps == 1) single = top - ground;
    EXPECT_NEAR(top - ground, single, 0.05f);
  }
}

TEST_F(HeroScenarioTest, TapJustAboveAFloorJumpsAgain) {
  Floor(0, 40);
  Settle();
  Tap();
  // Coming down: wait until the feet are 0.2 above the floor.
  ASSERT_TRUE(StepUntil([&] { return Falling(); }, 100));
  ASSERT_TRUE(StepUntil([&] { return Velocity().y < 0 && Bottom() < 1.2f; }, 200));
  ASSERT_TRUE(Falling());
  HeroJump::Instance().SetForwardImpulsePossible(false);
  Tap();
  EXPECT_EQ(Velocity().y, 0);
  EXPECT_EQ(Hero().GetComponent<Rigidbody2D>()->AngularVelocity(), 0);
  EXPECT_TRUE(HeroJump::Instance().ForwardImpulsePossible());
  Steps(1);
  EXPECT_GT(Velocity().y, 6);  // the whole jump push
}

TEST_F(HeroScenarioTest, OneForwardImpulsePerFlight) {
  Floor(0, 300);
  Settle();
  // Each tap that does something shows it: dust for a jump, sparks for the impulse.
  auto& fx = HeroEffect::Instance();
  for (int flight = 0; flight < 2; ++flight) {
    SCOPED_TRACE(flight);
    Tap();
    Steps(1);
    EXPECT_EQ(fx.jumpParticle->PlayCount(), flight + 1);
    ASSERT_TRUE(StepUntil([&] { return Falling() && Bottom() > 1.8f; }, 100));
    float before = Velocity().x;
    Tap();
    Steps(1);
    float after = Velocity().x;
    EXPECT_GT(after, before + 1);
    EXPECT_FALSE(HeroJump::Instance().ForwardImpulsePossible());
    EXPECT_EQ(fx.impulseParticle->PlayCount(), flight + 1);
    Tap();  // nothing left this flight
    Steps(1);
    EXPECT_LT(Velocity().x, after);
    EXPECT_EQ(fx.impulseParticle->PlayCount(), flight + 1);
    EXPECT_EQ(fx.jumpParticle->PlayCount(), flight + 1);
    ASSERT_TRUE(StepUntil([&] { return !Falling(); }, 200));
    Steps(5);
    EXPECT_TRUE(HeroJump::Instance().ForwardImpulsePossible());
  }
}

TEST_F(HeroScenarioTest, HazardRaisesTheHitOncePerEntryOfTheHeroOnly) {
  Floor(0, 80);
  Block(40, 1, 1, 1, true).AddComponent<HeroHit2dCollision>();
  auto& ball = SceneObject::Create("Ball");
  ball.GetTransform().SetPosition({40.5f, 3});
  ball.AddComponent<Rigidbody2D>();
  ball.AddComponent<CircleCollider2D>().SetRadius(0.2f);
  Settle();
  EXPECT_TRUE(raised.empty());  // the ball fell through the hazard
  ASSERT_TRUE(StepUntil([&] { return Position().x > 42; }, 600));
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "OnHeroHit"), 1);

  HeroPhysics::Instance().Turn(-HeroPhysics::Instance().maxSpeed);
  HeroPhysics::Instance().ResetVelocity(true, true, true);
  ASSERT_TRUE(StepUntil([&] { return Position().x < 39; }, 300));
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "OnHeroHit"), 2);
}

TEST_F(HeroScenarioTest, RespawnPutsTheStoppedHeroAtTheCheckpointRunningTheStoredWay) {
  Floor(0, 60);
  Settle();
  auto& checkpoint = HeroCheckpoint::Instance();
  EXPECT_NEAR(checkpoint.SpawnPosition().x, 2.5f, 1e-4);
  EXPECT_EQ(checkpoint.SpawnMaxSpeed(), HeroPhysics::Instance().maxSpeed);
  checkpoint.SetCheckpoint({6.5f, 1.4f}, -HeroPhysics::Instance().maxSpeed);
  Steps(100);
  HeroPhysics::Instance().Enable(false);  // as the flow does while the hero dies
  checkpoint.TeleportToSpawn();
  EXPECT_EQ(Position(), Vector2(6.5f, 1.4f));
  EXPECT_LT(HeroPhysics::Instance().maxSpeed, 0);
  HeroPhysics::Instance().Enable(true);
  Steps(1);
  EXPECT_NEAR(Position().x, 6.5f, 0.05f);
  EXPECT_LE(Velocity().x, 0);
  Steps(100);
  EXPECT_LT(Velocity().x, -2.5f);
  EXPECT_FALSE(Falling());
}

}  // namespace
