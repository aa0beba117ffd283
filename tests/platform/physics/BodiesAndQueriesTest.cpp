#include <gtest/gtest.h>

#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;
using namespace physics_test;

class BodiesTest : public testing_support::EngineFixture {
 protected:
  BodiesTest() { Physics2D::SetGravity({0, 0}); }
  ~BodiesTest() override { Physics2D::SetGravity({0, -9.81f}); }
};

TEST_F(BodiesTest, MassComesFromDensityAndArea) {
  auto& o = SceneObject::Create("body");
  auto& body = o.AddComponent<Rigidbody2D>();
  auto& box = o.AddComponent<BoxCollider2D>();
  box.size = {2, 1};
  box.density = 3;
  engine().Step(0.02);
  EXPECT_NEAR(body.Mass(), 6, 1e-4);
}

TEST_F(BodiesTest, ForceActsOverTheNextStepAndImpulseAtOnce) {
  auto& a = Box("a", {0, 0}, {1, 1});
  auto& body = a.AddComponent<Rigidbody2D>();
  engine().Step(0.02);  // mass 1
  body.AddForce({100, 0});
  EXPECT_EQ(body.Velocity(), Vector2());
  engine().Step(0.02);
  EXPECT_NEAR(body.Velocity().x, 100 * 0.02f, 1e-4);  // force × dt ÷ mass
  body.AddForce({0, 3}, ForceMode2D::Impulse);
  EXPECT_NEAR(body.Velocity().y, 3, 1e-4);  // impulse ÷ mass, before any step
  engine().Step(0.02);
  EXPECT_NEAR(body.Velocity().x, 2, 1e-4);  // the force was used up
}

TEST_F(BodiesTest, DragCapsTheSpeedUnderASteadyPush) {
  auto& a = Box("a", {0, 0}, {1, 1});
  auto& body = a.AddComponent<Rigidbody2D>();
  body.linearDrag = 2;
  for (int i = 0; i < 300; ++i) {
    body.AddForce({0.1f, 0}, ForceMode2D::Impulse);
    engine().Step(0.02);
  }
  // Each step adds 0.1 and the drag takes v × dt × drag: they balance at 0.1 / (0.02 × 2).
  EXPECT_NEAR(body.Velocity().x, 2.5f, 0.1f);
}

TEST_F(BodiesTest, StaticBodyHoldsStillAndTeleportsWithItsTransform) {
  Physics2D::SetGravity({0, -9.81f});
  auto& ball = Ball("ball", {0, 5});
  auto* body = ball.GetComponent<Rigidbody2D>();
  body->SetVelocity({3, 0});
  body->SetBodyType(RigidbodyType2D::Static);
  EXPECT_EQ(body->Velocity(), Vector2());
  body->SetVelocity({3, 0});
  body->AddForce({0, 1000}, ForceMode2D::Impulse);
  for (int i = 0; i < 10; ++i) engine().Step(0.02);
  EXPECT_EQ(ball.GetTransform().Position(), Vector3(0, 5, 0));

  ball.GetTransform().SetPosition({7, 1, 0});
  body->SetBodyType(RigidbodyType2D::Dynamic);
  engine().Step(0.02);
  EXPECT_NEAR(ball.GetTransform().Position().x, 7, 1e-4);
  EXPECT_LT(ball.GetTransform().Position().y, 1);
  EXPECT_LT(body->Velocity().y, 0);
}

TEST_F(BodiesTest, BoundsFollowShapeAndTransform) {
  struct Case {
    const char* name;
    Vector3 position, scale;
    float rotation;
    std::function<void(SceneObject&)> add;
    Vector2 min, max;
  };
  const Case cases[] = {
      {"unit box", {2, 3, 0}, {1, 1, 1}, 0, [](SceneObject& o) { o.AddComponent<BoxCollider2D>(); }, {1.5f, 2.5f}, {2.5f, 3.5f}},
      {"scaled box with offset", {0, 0, 0}, {3, 2, 1}, 0,
       [](SceneObject& o) { o.AddComponent<BoxCollider2D>().offset = {0.5f, 0}; }, {0, -1}, {3, 1}},
      {"mirrored box", {0, 0, 0}, {-2, 1, 1}, 0, [](SceneObject& o) { o.AddComponent<BoxCollider2D>(); }, {-1, -0.5f}, {1, 0.5f}},
      {"rotated box", {0, 0, 0}, {2, 1, 1}, 90, [](SceneObject& o) { o.AddComponent<BoxCollider2D>(); }, {-0.5f, -1}, {0.5f, 1}},
      {"circle uses the larger scale", {1, 1, 0}, {1, 3, 1}, 0,
       [](SceneObject& o) { o.AddComponent<CircleCollider2D>().radius = 0.5f; }, {-0.5f, -0.5f}, {2.5f, 2.5f}},
      {"triangle", {0, 0, 0}, {2, 2, 1}, 0,
       [](SceneObject& o) { o.AddComponent<PolygonCollider2D>().points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}; },
       {-1, -1}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& o = SceneObject::Create(c.name);
    o.GetTransform().SetPosition(c.position);
    o.GetTransform().SetLocalScale(c.scale);
    o.GetTransform().SetRotation(c.rotation);
    c.add(o);
    Bounds b = o.GetComponent<Collider2D>()->WorldBounds();
    EXPECT_NEAR(b.Min().x, c.min.x, 1e-4);
    EXPECT_NEAR(b.Min().y, c.min.y, 1e-4);
    EXPECT_NEAR(b.Max().x, c.max.x, 1e-4);
    EXPECT_NEAR(b.Max().y, c.max.y, 1e-4);
    EXPECT_EQ(b.extents.z, 0);
  }
}

TEST_F(BodiesTest, ConcavePolygonCollidesOnBothArms) {
  Physics2D::SetGravity({0, -9.81f});
  // An L: a floor from x = -2 to 2 and a post on the left up to y = 3.
  auto& l = SceneObject::Create("L");
  l.AddComponent<PolygonCollider2D>().points = {{-2, 0}, {2, 0}, {2, 1}, {-1, 1}, {-1, 3}, {-2, 3}};
  auto& onFloor = Ball("onFloor", {1, 2});
  auto& onPost = Ball("onPost", {-1.5f, 4});
  for (int i = 0; i < 100; ++i) engine().Step(0.02);
  EXPECT_NEAR(onFloor.GetTransform().Position().y, 1.5f, 0.05f);
  EXPECT_NEAR(onPost.GetTransform().Position().y, 3.5f, 0.05f);
}

TEST_F(BodiesTest, DegenerateShapesStayOutOfTheSimulation) {
  auto& flat = Box("flat", {0, 0}, {0, 1});
  auto& line = SceneObject::Create("line");
  line.AddComponent<PolygonCollider2D>().points = {{0, 0}, {1, 1}, {2, 2}};
  auto& dot = SceneObject::Create("dot");
  dot.AddComponent<Rigidbody2D>();
  dot.AddComponent<CircleCollider2D>().radius = 0;
  engine().Step(0.02);
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
  EXPECT_EQ(flat.GetComponent<Collider2D>()->WorldBounds().Size().y, 1);
}

class QueriesTest : public testing_support::EngineFixture {};

TEST_F(QueriesTest, RaycastFindsTheNearestEnabledSolidCollider) {
  auto& near = Box("near", {0, -1}, {1, 1});
  Box("far", {0, -3}, {1, 1});
  Box("zone", {0, 0.5f}, {1, 0.2f}, true);
  auto hit = Physics2D::Raycast({0, 1}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "near");
  EXPECT_NEAR(hit->point.y, -0.5f, 1e-4);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-4);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4);

  EXPECT_FALSE(Physics2D::Raycast({0, 1}, {0, -1}, 1.4f));  // too short
  EXPECT_FALSE(Physics2D::Raycast({0, 1}, {0, 0}, 10));     // no direction

  near.GetComponent<Collider2D>()->SetEnabled(false);
  hit = Physics2D::Raycast({0, 1}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "far");

  Physics2D::SetQueriesHitTriggers(true);
  hit = Physics2D::Raycast({0, 1}, {0, -1}, 10);
  Physics2D::SetQueriesHitTriggers(false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "zone");
}

TEST_F(QueriesTest, RaycastStartingInsideAShapeHitsItAtOnceUnlessSwitchedOff) {
  Box("block", {0, 0}, {2, 2});
  Box("below", {0, -3}, {2, 2});
  auto hit = Physics2D::Raycast({0, 0.5f}, {0, -1}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "block");
  EXPECT_EQ(hit->distance, 0);
  EXPECT_EQ(hit->normal, Vector2(0, 1));
  Physics2D::SetQueriesStartInColliders(false);
  hit = Physics2D::Raycast({0, 0.5f}, {0, -1}, 5);
  Physics2D::SetQueriesStartInColliders(true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "below");
}

TEST_F(QueriesTest, OverlapBoxUsesTheRealShapesNotTheirFattenedBoxes) {
  auto& a = Box("a", {0, 0}, {1, 1});
  Box("b", {3, 0}, {1, 1});
  EXPECT_EQ(Physics2D::OverlapBoxAll({0, 0}, {0.5f, 0.5f}).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapBoxAll({1.5f, 0}, {3.2f, 0.5f}).size(), 2u);
  EXPECT_TRUE(Physics2D::OverlapBoxAll({0.56f, 0}, {0.1f, 0.1f}).empty());  // 0.01 beyond a's side
  EXPECT_TRUE(Physics2D::OverlapBoxAll({0, 0}, {-1, 1}).empty());
  a.GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
}

TEST_F(QueriesTest, QueriesSeeFixedCollidersAsOfTheFrameOrAnExplicitSync) {
  auto& a = Box("a", {0, 0}, {1, 1});
  a.GetTransform().SetPosition({5, 0, 0});
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
  EXPECT_NE(Physics2D::OverlapBox({5, 0}, {0.5f, 0.5f}), nullptr);

  a.GetComponent<BoxCollider2D>()->size = {20, 1};
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);  // same frame: as it was
  Physics2D::SyncTransforms();
  EXPECT_NE(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);

  a.GetTransform().SetPosition({50, 0, 0});
  engine().Step(0.001);  // a frame without a physics step
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);

  // A body is always where its transform is.
  auto& ball = Ball("ball", {0, 10});
  EXPECT_NE(Physics2D::OverlapBox({0, 10}, {0.5f, 0.5f}), nullptr);
  ball.GetTransform().SetPosition({3, 10, 0});
  EXPECT_EQ(Physics2D::OverlapBox({0, 10}, {0.5f, 0.5f}), nullptr);
  EXPECT_NE(Physics2D::OverlapBox({3, 10}, {0.5f, 0.5f}), nullptr);
}

}  // namespace

namespace {

using namespace platform;
using namespace physics_test;

class FixedColliderSyncTest : public testing_support::EngineFixture {};

TEST_F(FixedColliderSyncTest, LongStillColliderMovedIsInPlaceWithinTheColdSlices) {
  auto& floor = Box("floor", {0, 0}, {4, 1});
  for (int i = 0; i < 100; ++i) Box("filler", {10.0f + 2 * i, 0}, {1, 1});
  for (uint64_t i = 0; i < PhysicsWorld::HotSteps + 5; ++i) engine().Step(0.02);
  auto& ball = Ball("ball", {5, 0.98f});
  ball.GetComponent<Rigidbody2D>()->gravityScale = 0;
  auto& log = ball.AddComponent<ContactLog>();
  floor.GetTransform().SetPosition({5, 0, 0});  // now under the ball, touching it
  for (size_t i = 0; i < PhysicsWorld::ColdSlices + 1; ++i) engine().Step(0.02);
  EXPECT_EQ(log.Count("CollisionEnter"), 1);
}

}  // namespace
