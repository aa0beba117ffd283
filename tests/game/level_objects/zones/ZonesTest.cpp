/*
 * Checks the trigger zones of a level: pushes, the speed reset, checkpoints with their spawn
 * points, and the exit. The zones stand far from the hero, and the tests call the trigger
 * callbacks by hand with the hero's collider or with a crate's. Results are read from the hero's
 * body, from the hero components reached through Instance, from the sounds played and from the
 * list of raised events. A push shows only in the next physics step, while the other effects are
 * there at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/hero/HeroCheckpoint.h"
#include "game/level_objects/ContactWorld.h"
#include "game/level_objects/blocks/RepeatAutoSize.h"
#include "game/level_objects/zones/CheckpointTrigger.h"
#include "game/level_objects/zones/LevelEndTrigger.h"
#include "game/level_objects/zones/PushForward.h"
#include "game/level_objects/zones/PushImpulseTrigger.h"
#include "game/level_objects/zones/SpawnPosition.h"
#include "game/level_objects/zones/SpeedResetTrigger.h"

namespace {

using namespace game::components;
using level_test::ExpectForce;
using platform::SceneObject;
using platform::Vector2;

class ZonesTest : public level_test::ContactWorld {
 protected:
  /// A trigger zone far from the hero (its callbacks are called by hand).
  SceneObject& Zone(const char* name = "Zone") {
    auto& o = SceneObject::Create(name);
    o.GetTransform().SetPosition({-30, 0, 0});
    o.AddComponent<platform::BoxCollider2D>().SetIsTrigger(true);
    return o;
  }
  // A body without any of the hero's components. Gravity is off so that it stays at rest unless a
  // zone pushes it, and x 30 keeps it clear of the zones at x -30.
  SceneObject& Crate() {
    auto& crate = SceneObject::Create("Crate");
    crate.GetTransform().SetPosition({30, 0, 0});
    crate.AddComponent<platform::Rigidbody2D>().gravityScale = 0;
    crate.AddComponent<platform::BoxCollider2D>();
    return crate;
  }
};

// The push is repeated on each step and works as a force: 0.5 s makes 25 steps and a momentum of
// 25 x 100 x Step. The sound plays on entry and then once per second, so 2.5 s gives three plays,
// at about 0, 1 and 2 s.
TEST_F(ZonesTest, PushForwardPushesOnEveryStepInsideAndSoundsOncePerSecond) {
  struct Case {
    double seconds;
    int plays;
  };
  for (Case c : {Case{0.5, 1}, Case{2.5, 3}}) {
    SCOPED_TRACE(c.seconds);
    auto& zone = Zone().AddComponent<PushForward>();
    zone.impulse = {100, 0};  // slow enough to stay under the physics engine's speed cap
    Audible(Bank().accelerationSound);
    body->SetVelocity({});
    int steps = 0;
    int plays = PlaysOver(Bank().accelerationSound, c.seconds, [&] {
      zone.OnTriggerStay2D(HeroCollider());
      ++steps;
    });
    // Adding 0.5 before the cut to int rounds to the nearest step, so a tiny floating-point error
    // cannot lose one.
    EXPECT_EQ(steps, int(c.seconds * 50 + 0.5));
    EXPECT_EQ(plays, c.plays);
    EXPECT_NEAR(body->Velocity().x * body->Mass(), steps * 100 * Step, 0.01);
    SceneObject::Destroy(zone.GetObject());
    StepSeconds(1.1, Step);  // the next zone's sound is not muted by this one's
  }
}

// Turning a zone reverses the whole push, the vertical part too: {0, 500} becomes {0, -500}.
// PushForward also turns the hero's run to the left when it pushes left, but a purely vertical
// push leaves the run alone.
TEST_F(ZonesTest, PushZonesFollowTheirFacing) {
  struct Case {
    const char* what;
    bool pushForward;
    bool turned;
    Vector2 impulse, force;
    bool runsLeft;
  };
  const Case cases[] = {
      {"PushForward", true, false, {1000, 0}, {1000, 0}, false},
      {"PushForward turned half about the vertical", true, true, {1000, 0}, {-1000, 0}, true},
      {"PushForward turned, vertical push", true, true, {0, 500}, {0, -500}, false},
      {"PushImpulseTrigger", false, false, {0, 800}, {0, 800}, false},
      {"PushImpulseTrigger flipped", false, true, {0, 800}, {0, -800}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hero starts each case running right, so a negative maxSpeed afterwards can only come
    // from the zone.
    HeroPhysics::Instance().maxSpeed = 2;
    body->SetVelocity({});
    SceneObject& o = Zone();
    platform::Component* zone;
    if (c.pushForward) {
      // The two zones learn their facing in different ways: PushForward from the mirrored
      // transform, PushImpulseTrigger from the flip field of the RepeatAutoSize next to it.
      if (c.turned) o.GetTransform().SetLocalScale({-1, 1, 1});
      auto& push = o.AddComponent<PushForward>();
      push.impulse = c.impulse;
      zone = &push;
    } else {
      o.AddComponent<RepeatAutoSize>().flip = c.turned;
      auto& push = o.AddComponent<PushImpulseTrigger>();
      push.impulse = c.impulse;
      zone = &push;
    }
    zone->OnTriggerStay2D(HeroCollider());
    ExpectForce(ForceOfNextStep(), c.force);
    EXPECT_EQ(HeroPhysics::Instance().maxSpeed < 0, c.runsLeft);
    SceneObject::Destroy(o);
  }
}

// resetVelocity decides only whether movement and spin are stopped. The forward impulse is taken
// away in both cases, on entry and again while the hero stays inside, so it cannot come back
// before he leaves.
TEST_F(ZonesTest, SpeedResetStopsTheHeroOnEntryAndKeepsTheForwardImpulseAway) {
  for (bool resetVelocity : {true, false}) {
    SCOPED_TRACE(resetVelocity);
    auto& zone = Zone().AddComponent<SpeedResetTrigger>();
    zone.resetVelocity = resetVelocity;
    body->SetVelocity({5, 3});
    body->SetAngularVelocity(90);
    HeroJump::Instance().SetForwardImpulsePossible(true);
    zone.OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(body->Velocity(), resetVelocity ? Vector2() : Vector2(5, 3));
    EXPECT_EQ(body->AngularVelocity(), resetVelocity ? 0 : 90);
    EXPECT_FALSE(HeroJump::Instance().ForwardImpulsePossible());
    // Granted again so that the check after the stay callback cannot pass on what the entry did.
    HeroJump::Instance().SetForwardImpulsePossible(true);
    zone.OnTriggerStay2D(HeroCollider());
    EXPECT_FALSE(HeroJump::Instance().ForwardImpulsePossible());
    SceneObject::Destroy(zone.GetObject());
  }
}

TEST_F(ZonesTest, CheckpointStoresItsSpawnPointAndTheDirectionItAsksFor) {
  struct Case {
    float maxSpeed;
    bool right;
    float stored;
  };
  // The stored speed keeps the size of the hero's maxSpeed and takes its sign from the checkpoint:
  // -2 with right gives 2, 2 with left gives -2. Zero stays zero either way.
  const Case cases[] = {{-2, true, 2}, {2, true, 2}, {2, false, -2}, {-2, false, -2}, {0, false, 0}};
  SceneObject& o = Zone("Checkpoint");
  auto& checkpoint = o.AddComponent<CheckpointTrigger>();
  o.AddComponent<SpawnPosition>();
  // Gives the new components their first frame before the callback is called by hand.
  engine().Step(Step);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxSpeed << (c.right ? " right" : " left"));
    checkpoint.isSpawnRightDirection = c.right;
    HeroPhysics::Instance().maxSpeed = c.maxSpeed;
    checkpoint.OnTriggerEnter2D(HeroCollider());
    EXPECT_EQ(HeroCheckpoint::Instance().SpawnMaxSpeed(), c.stored);
  }
}

TEST_F(ZonesTest, SpawnPositionResolvesItsMarkerAtCreationInTheRunningGame) {
  auto build = [&](bool withMarker) {
    SceneObject& root = SceneObject::Create("Level");
    // The level is built while inactive, so that SpawnPosition wakes only after its marker has
    // been assigned. Built active, it would wake with no marker and settle on the zone's own
    // position.
    root.SetActive(false);
    SceneObject& zone = SceneObject::Create("Checkpoint", &root);
    zone.GetTransform().SetPosition({-7, 2, 0});
    zone.AddComponent<platform::BoxCollider2D>().SetIsTrigger(true);
    zone.AddComponent<CheckpointTrigger>();
    auto& spawn = zone.AddComponent<SpawnPosition>();
    // The Ref turns false once its object is destroyed, which lets the test see that the marker is
    // gone.
    platform::Ref<SceneObject> marker;
    if (withMarker) {
      marker = &SceneObject::Create("Marker", &root);
      marker->GetTransform().SetPosition({3.5f, 4.5f, 0});
      spawn.spawnPoint = marker;
    }
    root.SetActive(true);
    return std::pair{&spawn, marker};
  };
  auto [withMarker, marker] = build(true);
  // The position must outlive the marker, so it is copied at creation. Without a marker the zone's
  // own position is used.
  EXPECT_EQ(withMarker->Position(), Vector2(3.5f, 4.5f));
  EXPECT_FALSE(marker) << "the marker is gone while playing";
  EXPECT_FALSE(withMarker->Enabled());
  auto [bare, none] = build(false);
  EXPECT_EQ(bare->Position(), Vector2(-7, 2));

  // No engine step has run in this test, so Start is called by hand before the entry. The hero
  // runs left at -2, and the stored 2 shows that a checkpoint sends him right unless told
  // otherwise.
  bare->GetObject().GetComponent<CheckpointTrigger>()->Start();
  HeroPhysics::Instance().maxSpeed = -2;
  bare->GetObject().GetComponent<CheckpointTrigger>()->OnTriggerEnter2D(HeroCollider());
  EXPECT_EQ(HeroCheckpoint::Instance().SpawnPosition(), Vector2(-7, 2));
  EXPECT_EQ(HeroCheckpoint::Instance().SpawnMaxSpeed(), 2);
}

// While editing, the marker is placed in the middle of its cell: 3 gives 3.5 and -4 gives -3.5.
// Unlike in the running game, the marker is kept and the component stays on to follow later
// changes.
TEST_F(ZonesTest, SpawnMarkerFollowsItsGridCellWhileEditing) {
  engine().SetPlaying(false);
  SceneObject& marker = SceneObject::Create("Marker");
  auto& spawn = Zone("Checkpoint").AddComponent<SpawnPosition>();
  spawn.spawnPoint = &marker;
  spawn.spawnX = 3;
  spawn.spawnY = -4;
  engine().Step(Step);
  EXPECT_EQ(marker.GetTransform().Position(), platform::Vector3(3.5f, -3.5f, 0));
  EXPECT_TRUE(spawn.Enabled());
}

// The trigger does not remember an earlier entry: two entries raise the event twice, so whoever
// listens has to cope with repeats.
TEST_F(ZonesTest, LevelEndReportsEveryEntryOfTheHero) {
  auto& exit = Zone("Exit").AddComponent<LevelEndTrigger>();
  exit.OnTriggerEnter2D(HeroCollider());
  exit.OnTriggerEnter2D(HeroCollider());
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "OnReachExit"), 2);
}

// All five zones sit on one object and get both callbacks with the crate's collider. The hero is
// given a speed, a possible forward impulse and a checkpoint at {1, 1} beforehand, so that a zone
// that acted on him by mistake would visibly change one of them.
TEST_F(ZonesTest, ObjectsWithoutTheHerosPartsChangeNothing) {
  SceneObject& crate = Crate();
  auto& other = *crate.GetComponent<platform::Collider2D>();
  SceneObject& o = Zone();
  auto& forward = o.AddComponent<PushForward>();
  auto& impulse = o.AddComponent<PushImpulseTrigger>();
  impulse.impulse = {0, 800};
  auto& reset = o.AddComponent<SpeedResetTrigger>();
  auto& checkpoint = o.AddComponent<CheckpointTrigger>();
  auto& exit = o.AddComponent<LevelEndTrigger>();
  body->SetVelocity({5, 0});
  HeroJump::Instance().SetForwardImpulsePossible(true);
  HeroCheckpoint::Instance().SetCheckpoint({1, 1}, 2);
  for (platform::Component* zone : std::initializer_list<platform::Component*>{&forward, &impulse, &reset, &checkpoint, &exit}) {
    zone->OnTriggerEnter2D(other);
    zone->OnTriggerStay2D(other);
  }
  // The force is read first because a push would reach the bodies only in this step; the
  // velocities below are then checked after it.
  ExpectForce(ForceOfNextStep(), {0, 0});
  EXPECT_EQ(crate.GetComponent<platform::Rigidbody2D>()->Velocity(), Vector2());
  EXPECT_EQ(body->Velocity(), Vector2(5, 0));
  EXPECT_TRUE(HeroJump::Instance().ForwardImpulsePossible());
  EXPECT_EQ(HeroCheckpoint::Instance().SpawnPosition(), Vector2(1, 1));
  EXPECT_TRUE(raised.empty() || std::count(raised.begin(), raised.end(), "OnReachExit") == 0);
  EXPECT_EQ(SoundsEverPlayed(), 0u);
}

}  // namespace
