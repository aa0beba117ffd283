/*
 * Checks what the regular, jump and diagonal blocks do to the hero on contact: the force and spin
 * they apply, the touch sound and its mute, and which contacts they ignore. Each test places a
 * block, sets the hero's velocity and hands the block a made-up contact through Hit. The force is
 * then read from the next physics step, so a hit has to come before that step. Sounds are counted
 * over the whole test, and their mute runs on real time rather than game time.
 */
#include <gtest/gtest.h>

#include "game/level_objects/ContactWorld.h"
#include "game/level_objects/blocks/JumpBlock.h"
#include "game/level_objects/blocks/JumpDiagonal.h"
#include "game/level_objects/blocks/RegularBlock.h"

namespace {

using namespace game::components;
using level_test::ExpectForce;
using platform::Vector2;

class ContactBlocksTest : public level_test::ContactWorld {
 protected:
  // Builds an auto-sized block of one cell at x 20 and adds the tested component to the block's
  // own object, so the component shares the collider that ColliderOf later looks up.
  template <class T>
  T& Place(bool triangle = false, bool flipX = false) {
    AutoBlock& block = BlockWorld::Block(20, 0, 1, 1, triangle, flipX);
    return block.GetObject().AddComponent<T>();
  }
  platform::Collider2D& ColliderOf(platform::Component& c) { return *c.GetObject().GetComponent<platform::Collider2D>(); }
  // Calls the collision callback directly, so the test chooses the exact normal. The normal points
  // from the hero into the block: {0, -1} is a landing on top, {1, 0} a block on the hero's right.
  void Hit(platform::Component& block, Vector2 normal) {
    block.OnCollisionEnter2D(Touch(ColliderOf(block), normal));
  }
};

TEST_F(ContactBlocksTest, RegularBlockSideHitThrowsTheHeroBackThenSpinsIt) {
  auto& block = Place<RegularBlock>();
  body->SetVelocity({5, -1});
  Hit(block, {1, 0});  // the block to the hero's right
  ExpectForce(ForceOfNextStep(), {-50000, -300});
  EXPECT_LT(HeroPhysics::Instance().maxSpeed, 0) << "runs left from then on";
  EXPECT_NEAR(TorqueOverFrames(4), 3000, 3);  // counter-clockwise, 50 ms of real time later
  EXPECT_EQ(SoundsEverPlayed(), 1u);
}

// The same velocity as in the side hit, but with a downward normal, gives neither force nor spin.
// The one sound leaves the block muted, as the last check shows.
TEST_F(ContactBlocksTest, RegularBlockTopContactOnlySounds) {
  auto& block = Place<RegularBlock>();
  body->SetVelocity({5, -1});
  Hit(block, {0, -1});
  ExpectForce(ForceOfNextStep(), {0, 0});
  EXPECT_NEAR(TorqueOverFrames(4), 0, 1e-3);
  EXPECT_EQ(SoundsEverPlayed(), 1u);
  EXPECT_FALSE(block.IsTouchSoundEnabled());
}

// Each kind is tried with one gap shorter and one longer than its delay. A muted second touch must
// not restart the delay, or steady contact would keep the block silent for good.
TEST_F(ContactBlocksTest, TouchSoundsSoundAtMostOncePerDelayOfRealTime) {
  struct Case {
    const char* kind;
    int delayMs;
    int gapMs;
    bool secondSounds;
  };
  const Case cases[] = {
      {"regular", RegularBlock::TouchSoundDelayMs, 200, false},
      {"regular", RegularBlock::TouchSoundDelayMs, 400, true},
      {"jump", JumpBlock::TouchSoundDelayMs, 300, false},
      {"jump", JumpBlock::TouchSoundDelayMs, 340, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " touched again after " << c.gapMs << " ms");
    // The two block types are reached through a common component pointer and a small function that
    // reads the mute, so the steps below are written once.
    platform::Component* block;
    std::function<bool()> enabled;
    if (std::string(c.kind) == "regular") {
      auto* b = &Place<RegularBlock>();
      block = b;
      enabled = [b] { return b->IsTouchSoundEnabled(); };
    } else {
      auto* b = &Place<JumpBlock>();
      block = b;
      enabled = [b] { return b->IsTouchSoundEnabled(); };
    }
    engine().SetTimeScale(0);  // real time runs on while the game is paused
    Hit(*block, {0, -1});
    EXPECT_FALSE(enabled());
    StepSeconds(c.gapMs / 1000.0, 0.01);
    Hit(*block, {0, -1});
    // Muted until delay after the last sound that played: past the first delay only when
    // the second touch sounded.
    StepSeconds((c.delayMs - 10) / 1000.0, 0.01);
    // With a gap of 200 ms the regular block's second touch is silent, so by now 200 + delay - 10
    // ms have passed since the only sound and the mute is over. With 400 ms the second touch
    // sounded, only delay - 10 ms ago, so the block is still muted.
    EXPECT_EQ(!enabled(), c.secondSounds);
    StepSeconds(0.4, 0.01);
    EXPECT_TRUE(enabled());
    engine().SetTimeScale(1);
    platform::SceneObject::Destroy(block->GetObject());
    engine().Step(Step);
  }
}

// Top and bottom contacts both launch upwards with 10000. A side contact pushes 10000 sideways and
// adds 8000 in the direction of the vertical velocity: down for y = -4, up for y = 4, nothing at
// rest. A normal of {0.6, -0.6} is neither upright nor level enough and gives no force.
TEST_F(ContactBlocksTest, JumpBlockLaunchesUpFromTopOrBottomAndAgainstTheRunFromASide) {
  struct Case {
    const char* what;
    float maxSpeed;
    Vector2 velocity, normal, force;
  };
  const Case cases[] = {
      {"landing", 2, {3, -4}, {0, -1}, {0, 10000}},
      {"from below, fast", -2, {40, 30}, {0, 1}, {0, 10000}},
      {"side, running right, falling", 2, {3, -4}, {1, 0}, {-10000, -8000}},
      {"side, running left, rising", -2, {-3, 4}, {-1, 0}, {10000, 8000}},
      {"side, at rest", 2, {0, 0}, {1, 0}, {-10000, 0}},
      {"glancing: no jump normal", 2, {3, -4}, {0.6f, -0.6f}, {0, 0}},
  };
  auto& block = Place<JumpBlock>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One block serves all the cases, so the run direction and velocity are set anew before each
    // hit and no case depends on what the one before left behind.
    HeroPhysics::Instance().maxSpeed = c.maxSpeed;
    body->SetVelocity(c.velocity);
    Hit(block, c.normal);
    ExpectForce(ForceOfNextStep(), c.force);
  }
}

// On the slope and the bottom the force is 10000 against the normal: {-0.7071, -0.7071} gives
// {7071, 7071}, and {0, 1} gives a push down where a plain jump block would push up. The back side
// follows the jump block's rule. There the sideways push opposes maxSpeed, not the normal: both
// back-side cases have opposite normals but the same force, as the hero runs right in both.
TEST_F(ContactBlocksTest, JumpDiagonalThrowsOutOfTheTouchedFaceButActsAsAJumpBlockOnItsBack) {
  struct Case {
    const char* what;
    bool flipX;
    Vector2 normal, force;
  };
  const Case cases[] = {
      {"slope from the upper right", false, {-0.7071f, -0.7071f}, {7071, 7071}},
      {"bottom face", false, {0, 1}, {0, -10000}},
      {"vertical back side", false, {1, 0}, {-10000, -8000}},
      {"flipped: slope from the upper left", true, {0.7071f, -0.7071f}, {-7071, 7071}},
      {"flipped: back side", true, {-1, 0}, {-10000, -8000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& block = Place<JumpDiagonal>(true, c.flipX);
    HeroPhysics::Instance().maxSpeed = 2;
    body->SetVelocity({3, -4});
    Hit(block, c.normal);
    ExpectForce(ForceOfNextStep(), c.force);
    platform::SceneObject::Destroy(block.GetObject());
  }
}

TEST_F(ContactBlocksTest, ObjectsWithoutTheHeroPhysicsAreIgnored) {
  auto& regular = Place<RegularBlock>();
  auto& jump = Place<JumpBlock>();
  auto& crate = platform::SceneObject::Create("Crate");
  crate.AddComponent<platform::Rigidbody2D>();
  auto& box = crate.AddComponent<platform::BoxCollider2D>();
  // The crate has a body and a collider but no HeroPhysics. The normal is that of a side hit,
  // which would throw the hero back and play a sound. Both blocks must also stay unmuted, so that
  // a crate cannot swallow the sound of the hero's next touch.
  for (platform::Component* block : {static_cast<platform::Component*>(&regular), static_cast<platform::Component*>(&jump)})
    block->OnCollisionEnter2D(platform::Collision2D(99, &box, &ColliderOf(*block), {{{}, {1, 0}, 0}}));
  StepSeconds(0.1);
  EXPECT_EQ(SoundsEverPlayed(), 0u);
  EXPECT_TRUE(regular.IsTouchSoundEnabled());
  EXPECT_TRUE(jump.IsTouchSoundEnabled());
}

}  // namespace
