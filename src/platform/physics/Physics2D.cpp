/*
 * Answers ray and box queries against the current PhysicsWorld and holds the query settings and
 * gravity. The settings are statics outside any world, so they can be set before one exists and
 * outlast it. A query first checks its input, then syncs changed transforms and fields into Box2D,
 * and only then lets Box2D report candidate fixtures to a small callback class, which filters them
 * through Visible.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {

Vector2 s_Gravity{0, -9.81f};
bool s_QueriesHitTriggers = false;
bool s_QueriesStartInColliders = true;

// The world zeroes the pointer of fixtures on retired bodies, so null here means the collider has
// let go of them.
Collider2D* Visible(b2Fixture* fixture) {
  if (fixture->IsSensor() && !s_QueriesHitTriggers) return nullptr;
  auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
  return c && c->IsAlive() ? c : nullptr;
}

class ClosestRay final : public b2RayCastCallback {
 public:
  std::optional<RaycastHit2D> hit;
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = Visible(fixture);
    if (!c) return -1;  // ignore and go on
    hit = RaycastHit2D{c, {point.x, point.y}, {normal.x, normal.y}, fraction};
    // Box2D reports fixtures in no set order. Returning the fraction cuts the ray off at this hit,
    // so any later report is nearer and may overwrite it.
    return fraction;
  }
};

class BoxOverlap final : public b2QueryCallback {
 public:
  BoxOverlap(const b2PolygonShape& box, const b2Transform& xf) : m_Box(box), m_Xf(xf) {}
  std::vector<Collider2D*> found;
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = Visible(fixture);
    // The tree holds fattened boxes: confirm against the real shape, without the skin the
    // physics engine puts around polygons.
    if (!c || std::find(found.begin(), found.end(), c) != found.end()) return true;
    const b2Shape* shape = fixture->GetShape();
    b2PolygonShape bare;
    if (shape->GetType() == b2Shape::e_polygon) {
      bare = *static_cast<const b2PolygonShape*>(shape);
      bare.m_radius = 0;
      shape = &bare;
    }
    // A collider of several pieces is reported once per fixture; the search above keeps it from
    // being listed twice.
    if (b2TestOverlap(&m_Box, 0, shape, 0, m_Xf, fixture->GetBody()->GetTransform())) found.push_back(c);
    return true;
  }

 private:
  const b2PolygonShape& m_Box;
  b2Transform m_Xf;
};

// The first visible collider whose shape holds the point.
class PointInside final : public b2QueryCallback {
 public:
  explicit PointInside(b2Vec2 p) : m_P(p) {}
  Collider2D* found = nullptr;
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = Visible(fixture);
    if (c && fixture->TestPoint(m_P)) {
      found = c;
      // False ends the query at the first match.
      return false;
    }
    return true;
  }

 private:
  b2Vec2 m_P;
};

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
  PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
  Vector2 d = direction.Normalized();
  // Negated comparisons turn NaN away too. A direction that normalizes to zero has no ray to cast.
  if (!world || d == Vector2() || !(distance > 0) || !Finite(origin) || !std::isfinite(distance)) return std::nullopt;
  world->SyncTransforms();
  // Box2D's ray cast misses a shape it starts inside, so a box of no size at the origin looks for
  // one first.
  if (s_QueriesStartInColliders) {
    b2Vec2 p(origin.x, origin.y);
    PointInside inside(p);
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    world->World().QueryAABB(&inside, box);
    if (inside.found) return RaycastHit2D{inside.found, origin, -d, 0};
  }
  ClosestRay ray;
  Vector2 end = origin + d * distance;
  world->World().RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
  // Until here distance holds Box2D's fraction of the ray: 0.25 on a ray of length 10 becomes 2.5.
  if (ray.hit) ray.hit->distance *= distance;
  return ray.hit;
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle) {
  PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
  if (!world || !(size.x > 0) || !(size.y > 0) || !Finite(center) || !Finite(size) || !std::isfinite(angle)) return {};
  world->SyncTransforms();
  b2PolygonShape box;
  // SetAsBox takes half sizes, so a size of (2, 1) is passed as (1, 0.5).
  box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
  box.m_radius = 0;  // the query box has no skin
  b2Transform xf(b2Vec2(center.x, center.y), b2Rot(angle * b2_pi / 180.0f));
  b2AABB aabb;
  box.ComputeAABB(&aabb, xf, 0);
  BoxOverlap query(box, xf);
  world->World().QueryAABB(&query, aabb);
  // A member is not moved out on return by itself; without the move the list would be copied.
  return std::move(query.found);
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle) {
  auto all = OverlapBoxAll(center, size, angle);
  return all.empty() ? nullptr : all.front();
}

Vector2 Physics2D::Gravity() { return s_Gravity; }

void Physics2D::SetGravity(Vector2 gravity) {
  // Kept even without a world, because a new PhysicsWorld reads its gravity from here.
  s_Gravity = gravity;
  if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) world->World().SetGravity(b2Vec2(gravity.x, gravity.y));
}

bool Physics2D::QueriesHitTriggers() { return s_QueriesHitTriggers; }
void Physics2D::SyncTransforms() {
  if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull()) world->SyncTransforms();
}

void Physics2D::SetQueriesHitTriggers(bool hit) { s_QueriesHitTriggers = hit; }
bool Physics2D::QueriesStartInColliders() { return s_QueriesStartInColliders; }
void Physics2D::SetQueriesStartInColliders(bool hit) { s_QueriesStartInColliders = hit; }

}  // namespace platform
