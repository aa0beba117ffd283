/*
 * Builds small scenes of boxes, balls and polygons, steps the engine by 0.02 s, and checks how
 * bodies move, what bounds colliders report and what Physics2D queries find. Much of it concerns
 * freshness: a change to a transform, a shape or a switch must show in the next query or step. The
 * ColliderChanges table drives that for many kinds of change through one fixture. Gravity and the
 * query switches belong to Physics2D as a whole, so code that changes them here puts them back.
 */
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
  // Without gravity the speeds come only from what a test applies. The setting outlives the
  // fixture, so the destructor puts the usual value back.
  BodiesTest() { Physics2D::SetGravity({0, 0}); }
  ~BodiesTest() override { Physics2D::SetGravity({0, -9.81f}); }
};

TEST_F(BodiesTest, MassComesFromDensityAndArea) {
  auto& o = SceneObject::Create("body");
  auto& body = o.AddComponent<Rigidbody2D>();
  auto& box = o.AddComponent<BoxCollider2D>();
  box.SetSize({2, 1});
  box.SetDensity(3);
  engine().Step(0.02);
  // The area 2 × 1 times the density 3 gives 6.
  EXPECT_NEAR(body.Mass(), 6, 1e-4);
}

TEST_F(BodiesTest, ForceActsOverTheNextStepAndImpulseAtOnce) {
  auto& a = Box("a", {0, 0}, {1, 1});
  auto& body = a.AddComponent<Rigidbody2D>();
  engine().Step(0.02);  // mass 1
  body.AddForce({100, 0});
  // The force only waits for the next step, so the velocity is still zero here.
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
  // A step keeps about 1 - 0.02 × 2 = 0.96 of the speed, so 300 steps are enough to wipe out the
  // start from rest.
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
  // A static body must ignore both a new velocity and an impulse, which is why the position is
  // compared exactly after ten steps.
  body->SetVelocity({3, 0});
  body->AddForce({0, 1000}, ForceMode2D::Impulse);
  for (int i = 0; i < 10; ++i) engine().Step(0.02);
  EXPECT_EQ(ball.GetTransform().Position(), Vector3(0, 5, 0));

  // Moved while static and made dynamic with no step between: the body has to start falling from
  // the new place, not from (0, 5).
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
  // The offset scales with the shape: 0.5 × 3 puts the centre at 1.5, and a half width of 1.5
  // gives 0 to 3. A negative scale must still leave min below max. The circle stays round by
  // taking the larger scale, so its radius is 0.5 × 3 = 1.5 on both axes, from -0.5 to 2.5 around
  // (1, 1).
  const Case cases[] = {
      {"unit box", {2, 3, 0}, {1, 1, 1}, 0, [](SceneObject& o) { o.AddComponent<BoxCollider2D>(); }, {1.5f, 2.5f}, {2.5f, 3.5f}},
      {"scaled box with offset", {0, 0, 0}, {3, 2, 1}, 0,
       [](SceneObject& o) { o.AddComponent<BoxCollider2D>().SetOffset({0.5f, 0}); }, {0, -1}, {3, 1}},
      {"mirrored box", {0, 0, 0}, {-2, 1, 1}, 0, [](SceneObject& o) { o.AddComponent<BoxCollider2D>(); }, {-1, -0.5f}, {1, 0.5f}},
      {"rotated box", {0, 0, 0}, {2, 1, 1}, 90, [](SceneObject& o) { o.AddComponent<BoxCollider2D>(); }, {-0.5f, -1}, {0.5f, 1}},
      {"circle uses the larger scale", {1, 1, 0}, {1, 3, 1}, 0,
       [](SceneObject& o) { o.AddComponent<CircleCollider2D>().SetRadius(0.5f); }, {-0.5f, -0.5f}, {2.5f, 2.5f}},
      {"triangle", {0, 0, 0}, {2, 2, 1}, 0,
       [](SceneObject& o) { o.AddComponent<PolygonCollider2D>().SetPoints({{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}); },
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

TEST_F(BodiesTest, BoundsFollowChangesMadeAfterTheyWereRead) {
  auto& parent = SceneObject::Create("parent");
  auto& child = SceneObject::Create("child", &parent);
  auto& box = child.AddComponent<BoxCollider2D>();
  // Reading the bounds first matters: a result kept from this read would show up as stale after
  // the changes below.
  EXPECT_EQ(box.WorldBounds().center, Vector3(0, 0, 0));
  parent.GetTransform().SetPosition({3, 0, 0});
  EXPECT_EQ(box.WorldBounds().center, Vector3(3, 0, 0));
  box.SetSize({4, 2});
  EXPECT_EQ(box.WorldBounds().extents, Vector3(2, 1, 0));
  // A disabled collider still has to follow its parent.
  box.SetEnabled(false);
  parent.GetTransform().SetPosition({5, 0, 0});
  EXPECT_EQ(box.WorldBounds().center, Vector3(5, 0, 0));
  box.SetEnabled(true);
  // With false the local position (0, 0, 0) is kept instead of the world one, so the box jumps
  // from x = 5 back to the origin.
  child.GetTransform().SetParent(nullptr, false);
  EXPECT_EQ(box.WorldBounds().center, Vector3(0, 0, 0));
}

TEST_F(BodiesTest, ConcavePolygonCollidesOnBothArms) {
  Physics2D::SetGravity({0, -9.81f});
  // An L: a floor from x = -2 to 2 and a post on the left up to y = 3.
  auto& l = SceneObject::Create("L");
  // Both balls have radius 0.5, so they rest at 1 + 0.5 and 3 + 0.5. A convex hull of these points
  // would fill the notch: its slope from (-1, 3) to (2, 1) passes x = 1 at about 1.67, and the
  // ball over the floor would be held too high.
  l.AddComponent<PolygonCollider2D>().SetPoints({{-2, 0}, {2, 0}, {2, 1}, {-1, 1}, {-1, 3}, {-2, 3}});
  auto& onFloor = Ball("onFloor", {1, 2});
  auto& onPost = Ball("onPost", {-1.5f, 4});
  for (int i = 0; i < 100; ++i) engine().Step(0.02);
  EXPECT_NEAR(onFloor.GetTransform().Position().y, 1.5f, 0.05f);
  EXPECT_NEAR(onPost.GetTransform().Position().y, 3.5f, 0.05f);
}

TEST_F(BodiesTest, DegenerateShapesStayOutOfTheSimulation) {
  // None of the three shapes has an area: a box of zero width, three points on one line and a
  // circle of radius zero. The step must get through them and queries must not find them.
  auto& flat = Box("flat", {0, 0}, {0, 1});
  auto& line = SceneObject::Create("line");
  line.AddComponent<PolygonCollider2D>().SetPoints({{0, 0}, {1, 1}, {2, 2}});
  auto& dot = SceneObject::Create("dot");
  dot.AddComponent<Rigidbody2D>();
  dot.AddComponent<CircleCollider2D>().SetRadius(0);
  engine().Step(0.02);
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
  // Bounds come from the collider's own size, so they work even for a shape the simulation leaves
  // out.
  EXPECT_EQ(flat.GetComponent<Collider2D>()->WorldBounds().Size().y, 1);
}

class QueriesTest : public testing_support::EngineFixture {};

TEST_F(QueriesTest, RaycastFindsTheNearestEnabledSolidCollider) {
  auto& near = Box("near", {0, -1}, {1, 1});
  Box("far", {0, -3}, {1, 1});
  Box("zone", {0, 0.5f}, {1, 0.2f}, true);
  // On its way down from y = 1 the ray crosses the trigger zone at 0.6 to 0.4, which is skipped by
  // default. The top of the near box is at -1 + 0.5 = -0.5, so the distance is 1.5, and a ray of
  // 1.4 ends just above it.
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
  // Switched back before the assertion, because a failing ASSERT_TRUE leaves the test at once and
  // would carry the setting into later ones.
  Physics2D::SetQueriesHitTriggers(false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "zone");
}

TEST_F(QueriesTest, RaycastStartingInsideAShapeHitsItAtOnceUnlessSwitchedOff) {
  Box("block", {0, 0}, {2, 2});
  Box("below", {0, -3}, {2, 2});
  // The start lies inside the block, so there is no surface to report: the distance is 0 and the
  // normal is the ray's direction reversed.
  auto hit = Physics2D::Raycast({0, 0.5f}, {0, -1}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "block");
  EXPECT_EQ(hit->distance, 0);
  EXPECT_EQ(hit->normal, Vector2(0, 1));
  // With the switch off the block is passed over altogether, and the ray goes on to the top of the
  // lower box at y = -2.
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
  // The query box reaches from x = -0.1 to 3.1, over the right side of a at 0.5 and the left side
  // of b at 2.5.
  EXPECT_EQ(Physics2D::OverlapBoxAll({1.5f, 0}, {3.2f, 0.5f}).size(), 2u);
  EXPECT_TRUE(Physics2D::OverlapBoxAll({0.56f, 0}, {0.1f, 0.1f}).empty());  // 0.01 beyond a's side
  // A negative size finds nothing, even right on top of a collider.
  EXPECT_TRUE(Physics2D::OverlapBoxAll({0, 0}, {-1, 1}).empty());
  a.GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
}

TEST_F(QueriesTest, QueriesSeeCollidersAndBodiesAsTheyAreNow) {
  auto& a = Box("a", {0, 0}, {1, 1});
  a.GetTransform().SetPosition({5, 0, 0});
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
  EXPECT_NE(Physics2D::OverlapBox({5, 0}, {0.5f, 0.5f}), nullptr);

  // Centred at x = 5 and 20 wide, the box now spans -5 to 15 and covers the origin again.
  a.GetComponent<BoxCollider2D>()->SetSize({20, 1});  // the same frame, no step between
  EXPECT_NE(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);

  a.GetTransform().SetPosition({50, 0, 0});
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
  // The frame must not bring back the place the collider had at an earlier query.
  engine().Step(0.001);  // a frame without a physics step
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {0.5f, 0.5f}), nullptr);
  EXPECT_NE(Physics2D::OverlapBox({50, 0}, {0.5f, 0.5f}), nullptr);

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

// A collider named "target" is built away from Probe; after it has stood still for a while,
// one change brings it there. The change must reach the next query, and the next step.
constexpr Vector2 Probe{5, 0};

// Setup and change are split so that the fixture can run steps between them. The returned function
// refers to objects in the scene, so these have to live until it is called.
struct ColliderChange {
  const char* name;
  std::function<std::function<void()>()> setup;  // returns the change
};

// The position is relative to the parent, while At places its object in the world.
SceneObject& Child(const std::string& name, SceneObject& parent, Vector3 local) {
  auto& o = SceneObject::Create(name, &parent);
  o.GetTransform().SetLocalPosition(local);
  return o;
}

SceneObject& At(const std::string& name, Vector3 position) {
  auto& o = SceneObject::Create(name);
  o.GetTransform().SetPosition(position);
  return o;
}

const ColliderChange ColliderChanges[] = {
    {"OwnTransform",
     [] {
       auto& t = Box("target", {-5, 0}, {1, 1});
       return [&t] { t.GetTransform().SetPosition(Probe); };
     }},
    {"ParentTransform",
     [] {
       auto& parent = At("parent", {-5, 0, 0});
       Child("target", parent, {}).AddComponent<BoxCollider2D>();
       return [&parent] { parent.GetTransform().SetPosition(Probe); };
     }},
    {"GrandparentRotation",
     [] {
       // Turning (0, 5) by -90 degrees gives (5, 0). The change is made two levels up, so it has
       // to pass through an object that itself stays the same.
       auto& top = At("top", {});
       Child("target", Child("middle", top, {}), {0, 5, 0}).AddComponent<BoxCollider2D>();
       return [&top] { top.GetTransform().SetRotation(-90); };
     }},
    {"ParentScale",
     [] {
       // The scale moves the child as well as widening it: local x = 1 becomes 1 × 5 = 5.
       auto& parent = At("parent", {});
       Child("target", parent, {1, 0, 0}).AddComponent<BoxCollider2D>();
       return [&parent] { parent.GetTransform().SetLocalScale({5, 1, 1}); };
     }},
    {"NewParent",
     [] {
       // The local position stays at zero under the new parent, which puts the target exactly on
       // Probe.
       auto& target = Child("target", At("old", {-5, 0, 0}), {});
       target.AddComponent<BoxCollider2D>();
       auto& next = At("new", Probe);
       return [&target, &next] { target.GetTransform().SetParent(&next.GetTransform(), false); };
     }},
    {"BoxSize",
     [] {
       // A width of 11 around the origin ends at 5.5, just where a unit box on Probe would end.
       auto* box = Box("target", {0, 0}, {1, 1}).GetComponent<BoxCollider2D>();
       return [box] { box->SetSize({11, 1}); };
     }},
    {"Offset",
     [] {
       auto* box = Box("target", {0, 0}, {1, 1}).GetComponent<BoxCollider2D>();
       return [box] { box->SetOffset(Probe); };
     }},
    {"CircleRadius",
     [] {
       // At x = 5 the rim of the grown circle is at a height of about 1.43, so it covers the query
       // box and meets the ball of the step test.
       auto& c = At("target", {0, 0, 0}).AddComponent<CircleCollider2D>();
       return [&c] { c.SetRadius(5.2f); };
     }},
    {"PolygonPoints",
     [] {
       auto& p = At("target", {0, 0, 0}).AddComponent<PolygonCollider2D>();
       return [&p] { p.SetPoints({{4.5f, -0.5f}, {5.5f, -0.5f}, {5.5f, 0.5f}, {4.5f, 0.5f}}); };
     }},
    {"NoLongerATrigger",
     [] {
       // The box is on Probe from the start, but as a trigger it is skipped by queries and causes
       // no collision. Only the flag changes.
       auto* box = Box("target", Probe, {1, 1}, true).GetComponent<BoxCollider2D>();
       return [box] { box->SetIsTrigger(false); };
     }},
    {"Enabled",
     [] {
       auto* box = Box("target", Probe, {1, 1}).GetComponent<BoxCollider2D>();
       box->SetEnabled(false);
       return [box] { box->SetEnabled(true); };
     }},
    {"ParentActivated",
     [] {
       // The child's own collider stays enabled; it is out of play only because its parent is
       // inactive.
       auto& parent = At("parent", {});
       Child("target", parent, {Probe.x, Probe.y, 0}).AddComponent<BoxCollider2D>();
       parent.SetActive(false);
       return [&parent] { parent.SetActive(true); };
     }},
    {"MovedOnItsBody",
     [] {
       // The target sits on a child of the body. Its shape moves relative to the body while the
       // body itself stays in place.
       auto& holder = At("holder", {});
       holder.AddComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Static;
       auto& target = Child("target", holder, {-5, 0, 0});
       target.AddComponent<BoxCollider2D>();
       return [&target] { target.GetTransform().SetLocalPosition({Probe.x, Probe.y, 0}); };
     }},
};

class ColliderChangeTest : public testing_support::EngineFixture,
                           public ::testing::WithParamInterface<ColliderChange> {
 protected:
  ColliderChangeTest() {
    Physics2D::SetGravity({0, 0});
    // The fillers stand at x = 20 to 58, clear of Probe and of the targets.
    for (int i = 0; i < 20; ++i) Box("filler", {20.0f + 2 * i, 0}, {1, 1});
    change = GetParam().setup();
    // These steps come after setup and before the change, so the change meets colliders that have
    // long been taken in and have not moved since.
    for (int i = 0; i < 60; ++i) engine().Step(0.02);
  }
  ~ColliderChangeTest() override { Physics2D::SetGravity({0, -9.81f}); }

  // Looks for the name, so another collider near Probe cannot pass for the target.
  static bool TargetAtProbe() {
    for (Collider2D* c : Physics2D::OverlapBoxAll(Probe, {0.2f, 0.2f}))
      if (c->GetObject().Name() == "target") return true;
    return false;
  }

  std::function<void()> change;
};

TEST_P(ColliderChangeTest, ReachesTheNextQuery) {
  // Proves that the target is absent at first; otherwise a change without effect would pass.
  ASSERT_FALSE(TargetAtProbe());
  change();
  EXPECT_TRUE(TargetAtProbe());
}

TEST_P(ColliderChangeTest, ReachesTheNextStep) {
  // A unit box on Probe has its top at 0.5 and the ball's lowest point is at 0.48. They overlap by
  // 0.02 as soon as the target arrives, and without gravity the ball waits there until then.
  auto& ball = Ball("ball", {Probe.x, Probe.y + 0.98f});
  auto& log = ball.AddComponent<ContactLog>();
  engine().Step(0.02);
  ASSERT_EQ(log.Count("CollisionEnter"), 0);
  change();
  engine().Step(0.02);
  EXPECT_EQ(log.Count("CollisionEnter"), 1);
}

// GoogleTest builds the test names from these, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, ColliderChangeTest, ::testing::ValuesIn(ColliderChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using namespace platform;
using namespace physics_test;

class UnsteppedTeardownTest : public testing_support::EngineFixture {};

// Removing many shapes before the first step pairs up the ones made so far early (see
// PhysicsWorld::BeforeDestroy): the ones that stay must still meet at the step.
TEST_F(UnsteppedTeardownTest, ShapesThatStayKeepTheirContacts) {
  // The ball reaches 0.02 into the floor from the start, so one step is enough for the contact.
  // Both are made before the blocks, which puts them among the shapes paired up early.
  auto& ball = Ball("ball", {0, 0.98f});
  auto& log = ball.AddComponent<ContactLog>();
  Box("floor", {0, 0}, {1, 1});
  std::vector<SceneObject*> blocks;
  for (int i = 0; i < 3 * PhysicsWorld::PairUpAt; ++i) blocks.push_back(&Box("block", {10.0f + i, 0}, {1, 1}));
  for (SceneObject* b : blocks) SceneObject::Destroy(*b);
  engine().Step(0.02);
  EXPECT_EQ(log.Count("CollisionEnter"), 1);
  // The query spans x = 5 to 995, past the floor and the ball, so anything found would be a block
  // left behind.
  EXPECT_EQ(Physics2D::OverlapBoxAll({500, 0}, {990, 1}).size(), 0u);
}

}  // namespace
