/*
 * Runs real contacts through the engine and reads what the ContactLog components on the objects
 * noted. The tests cover which events arrive, in what order and number, what each side sees, and
 * what happens when a handler changes the scene or throws. The last one compares a ball on a row
 * of blocks with one on a single floor. Contacts are reported by the step, so the scene is built
 * first, then stepped, then the log is read.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestSupport.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;
using namespace physics_test;

class ContactCallbacksTest : public testing_support::EngineFixture {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine().Step(0.02);
  }
};

struct NormalCase {
  const char* name;
  Vector2 block, blockSize, ball, velocity;
  // The normals must not depend on which of the two was created first, so both orders occur.
  bool blockFirst;
  Vector2 ballNormal;  // what the ball sees: from the block toward the ball
};

TEST_F(ContactCallbacksTest, EachSideSeesTheNormalPointingTowardItself) {
  const NormalCase cases[] = {
      {"floor below", {0, 0}, {4, 1}, {0, 1.2f}, {0, -2}, true, {0, 1}},
      {"floor below, ball made first", {0, 0}, {4, 1}, {0, 1.2f}, {0, -2}, false, {0, 1}},
      {"wall on the right", {2, 0}, {1, 4}, {1.2f, 0}, {3, 0}, true, {-1, 0}},
      {"wall on the left", {-2, 0}, {1, 4}, {-1.2f, 0}, {-3, 0}, false, {1, 0}},
      {"ceiling", {0, 2}, {4, 1}, {0, 0.8f}, {0, 3}, true, {0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Physics2D::SetGravity({0, 0});
    SceneObject* block = c.blockFirst ? &Box("block", c.block, c.blockSize) : nullptr;
    SceneObject& ball = Ball("ball", c.ball);
    if (!block) block = &Box("block", c.block, c.blockSize);
    auto& ballLog = ball.AddComponent<ContactLog>();
    auto& blockLog = block->AddComponent<ContactLog>();
    ball.GetComponent<Rigidbody2D>()->SetVelocity(c.velocity);
    // The ball above the floor has a gap of 0.7 - 0.5 = 0.2 to close at speed 2, about 5 steps.
    // Fifteen leave room to spare, and the count of one shows that the contact is not entered
    // again.
    Steps(15);
    ASSERT_EQ(ballLog.Count("CollisionEnter"), 1);
    ASSERT_EQ(blockLog.Count("CollisionEnter"), 1);
    const auto& mine = ballLog.entries.front();
    const auto& theirs = blockLog.entries.front();
    EXPECT_EQ(mine.other, "block");
    EXPECT_EQ(theirs.other, "ball");
    // The two sides share one contact id and see the same points with opposite normals.
    EXPECT_EQ(mine.id, theirs.id);
    ASSERT_FALSE(mine.points.empty());
    ASSERT_EQ(mine.points.size(), theirs.points.size());
    EXPECT_NEAR(mine.points[0].normal.x, c.ballNormal.x, 1e-3);
    EXPECT_NEAR(mine.points[0].normal.y, c.ballNormal.y, 1e-3);
    EXPECT_NEAR(theirs.points[0].normal.x, -c.ballNormal.x, 1e-3);
    EXPECT_NEAR(theirs.points[0].normal.y, -c.ballNormal.y, 1e-3);
    SceneObject::Destroy(ball);
    SceneObject::Destroy(*block);
    engine().Step(0.02);
    Physics2D::SetGravity({0, -9.81f});
  }
}

TEST_F(ContactCallbacksTest, TriggerReportsEnterEveryStepWhileInsideAndExitOnBothSides) {
  auto& zone = Box("zone", {0, 0}, {2, 1}, true);
  auto& ball = Ball("ball", {0, 2}, 0.25f);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  auto& ballLog = ball.AddComponent<ContactLog>();
  std::vector<bool> inside;
  // Falling from y = 2 for 1.2 s takes the ball about 7 units down, right through the zone and out
  // below it.
  for (int i = 0; i < 60; ++i) {
    engine().Step(0.02);
    float y = ball.GetTransform().Position().y;
    // Works out the overlap from the heights alone: the ball's radius is 0.25 and the zone spans
    // -0.5 to 0.5. This gives a count that does not rely on the callbacks.
    inside.push_back(y - 0.25f < 0.5f && y + 0.25f > -0.5f);
  }
  EXPECT_EQ(zoneLog.Count("TriggerEnter"), 1);
  EXPECT_EQ(zoneLog.Count("TriggerExit"), 1);
  EXPECT_EQ(ballLog.Count("TriggerEnter"), 1);
  EXPECT_EQ(ballLog.Count("TriggerExit"), 1);
  EXPECT_EQ(zoneLog.Count("CollisionEnter"), 0);
  // One stay per step of overlap, give or take the step where the overlap is first seen.
  int steps = static_cast<int>(std::count(inside.begin(), inside.end(), true));
  EXPECT_NEAR(zoneLog.Count("TriggerStay"), steps, 1);
  EXPECT_EQ(zoneLog.Count("TriggerStay"), ballLog.Count("TriggerStay"));
  EXPECT_EQ(zoneLog.entries.front().what, "TriggerEnter");
  EXPECT_EQ(zoneLog.entries.back().what, "TriggerExit");
}

TEST_F(ContactCallbacksTest, FixedTriggerMovedEveryStepKeepsItsOverlap) {
  auto& zone = Box("zone", {0, 0}, {3, 3}, true);
  auto& ball = Ball("ball", {0, 0}, 0.25f);
  ball.GetComponent<Rigidbody2D>()->gravityScale = 0;
  auto& log = zone.AddComponent<ContactLog>();
  for (int i = 0; i < 20; ++i) {
    // The zone drifts by 0.19 in all, so the ball stays well inside. If a move dropped the overlap
    // and found it again, there would be an exit and a second enter.
    zone.GetTransform().SetPosition({0, 0.01f * i});
    engine().Step(0.02);
  }
  EXPECT_EQ(log.Count("TriggerEnter"), 1);
  EXPECT_EQ(log.Count("TriggerExit"), 0);
}

TEST_F(ContactCallbacksTest, HandlerMaySwitchTheBodyStaticOrDestroyTheOther) {
  auto& floor = Box("floor", {0, 0}, {4, 1});
  auto& ball = Ball("ball", {0, 1.5f});
  auto& log = ball.AddComponent<ContactLog>();
  auto* body = ball.GetComponent<Rigidbody2D>();
  log.onEvent = [&](const std::string& what) {
    // Switching to static ends the contact and so calls this handler again with the exit. The
    // check keeps that call from destroying the floor a second time.
    if (what != "CollisionEnter") return;
    body->SetBodyType(RigidbodyType2D::Static);
    SceneObject::Destroy(floor);
  };
  // The ball falls 0.5 to the floor in about 0.32 s, or 16 steps, so 40 include the landing.
  Steps(40);
  ASSERT_EQ(log.Count("CollisionEnter"), 1);
  EXPECT_EQ(body->Velocity(), Vector2());
  // Switching static ended the contact: one exit, its other side already gone.
  EXPECT_EQ(log.Count("CollisionExit"), 1);
  float y = ball.GetTransform().Position().y;
  Steps(10);
  EXPECT_EQ(ball.GetTransform().Position().y, y);

  body->SetBodyType(RigidbodyType2D::Dynamic);
  // Ten steps of free fall cover about 0.2, twice what the check asks for.
  Steps(10);
  EXPECT_LT(ball.GetTransform().Position().y, y - 0.1f);  // the floor is gone: it falls
}

TEST_F(ContactCallbacksTest, DisablingAColliderEndsItsContactsAfterTheNextStep) {
  auto& floor = Box("floor", {0, 0}, {4, 1});
  auto& ball = Ball("ball", {0, 1});
  auto& log = ball.AddComponent<ContactLog>();
  Steps(10);
  ASSERT_EQ(log.Count("CollisionEnter"), 1);
  int stays = log.Count("CollisionStay");
  EXPECT_GT(stays, 0);
  floor.GetComponent<BoxCollider2D>()->SetEnabled(false);
  // Disabling reports nothing by itself; the exit comes with the next step. It carries the id of
  // the enter, so a handler can match the two.
  EXPECT_EQ(log.Count("CollisionExit"), 0);
  engine().Step(0.02);
  EXPECT_EQ(log.Count("CollisionExit"), 1);
  EXPECT_EQ(log.entries.back().id, log.entries.front().id);
  Steps(5);
  EXPECT_EQ(log.Count("CollisionStay"), stays);
}

TEST_F(ContactCallbacksTest, ErrorInAHandlerIsLoggedAndOthersStillRun) {
  Box("floor", {0, 0}, {4, 1});
  auto& ball = Ball("ball", {0, 1});
  auto& bad = ball.AddComponent<ContactLog>();
  auto& good = ball.AddComponent<ContactLog>();
  // Both logs sit on the same object, so the throw must not keep the second from its event.
  bad.onEvent = [](const std::string&) { throw std::runtime_error("handler failed"); };
  Steps(5);
  EXPECT_EQ(good.Count("CollisionEnter"), 1);
  // Here log belongs to the fixture and is not a ContactLog.
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "handler failed"));
}

TEST_F(ContactCallbacksTest, WorldGoesWithItsLastCollider) {
  auto& floor = Box("floor", {0, 0}, {4, 1});
  // Creating a collider is enough to bring the world into being, and destroying the last one ends
  // it at once. Neither waits for a step.
  EXPECT_NE(PhysicsWorld::CurrentOrNull(), nullptr);
  SceneObject::Destroy(floor);
  EXPECT_EQ(PhysicsWorld::CurrentOrNull(), nullptr);
}

}  // namespace

namespace {

using namespace platform;
using namespace physics_test;

class SeamTest : public testing_support::EngineFixture {};

TEST_F(SeamTest, BallRollsOverTouchingBlocksAsOverOneFloor) {
  struct Run {
    float minY = 1e9f, maxY = -1e9f, endSpeed = 0;
  };
  // Runs the same roll on either ground, both with their top at y = 1, so the single floor gives
  // the speed to compare with.
  auto roll = [&](bool separate) {
    std::vector<SceneObject*> made;
    if (separate)
      for (int i = 0; i < 20; ++i) made.push_back(&Box("block", {i + 0.5f, 0.5f}, {1, 1}));
    else
      made.push_back(&Box("floor", {10, 0.5f}, {20, 1}));
    auto& ball = Ball("ball", {1, 1.6f}, 0.4f);  // dropped: it settles a hair into the skin
    made.push_back(&ball);
    auto* body = ball.GetComponent<Rigidbody2D>();
    body->linearDrag = 0.75f;
    ball.GetComponent<CircleCollider2D>()->SetDensity(47);
    ball.GetComponent<CircleCollider2D>()->SetFriction(0.6f);
    body->SetVelocity({5, 0});
    // Pushed every step, as a running hero is: it presses on into each corner.
    auto step = [&] {
      // The ball's mass is π × 0.4² × 47, about 23.6, so a push adds about 0.085. Drag takes v ×
      // 0.015 per step, which balances near 5.6 and keeps the ball going to the end.
      body->AddForce({2, 0}, ForceMode2D::Impulse);
      engine().Step(0.02);
    };
    // Half a second for the drop to settle, so the landing does not count in the heights measured
    // below.
    for (int i = 0; i < 25; ++i) step();
    Run run;
    // Stops short of the edge at x = 20, where the ball would fall off.
    while (ball.GetTransform().Position().x < 18) {
      step();
      float y = ball.GetTransform().Position().y;
      run.minY = std::min(run.minY, y);
      run.maxY = std::max(run.maxY, y);
    }
    run.endSpeed = body->Velocity().x;
    // Both runs use the same place, so the first must be cleared away before the second is built.
    for (SceneObject* o : made) SceneObject::Destroy(*o);
    engine().Step(0.02);
    return run;
  };
  Run solid = roll(false), seams = roll(true);
  // A bump at a joint would widen the range of heights, and a catch on a corner would cost speed.
  EXPECT_LT(seams.maxY - seams.minY, 0.002f);
  EXPECT_NEAR(seams.endSpeed, solid.endSpeed, 0.01f);
}

}  // namespace
