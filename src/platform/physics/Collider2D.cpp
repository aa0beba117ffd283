/*
 * Turns a collider's fields and its object's transform into Box2D fixtures, and remembers what
 * they were built from. OnEnable joins the PhysicsWorld and builds at once; later field or
 * transform changes only queue the collider. The world's Refresh then compares it with the
 * remembered values and either rebuilds it or just moves its fixed body. World bounds are computed
 * from the same local shapes without Box2D, so they also work while the collider is disabled.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonMath.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

using namespace polygon_math;

namespace {

constexpr float RadiansPerDegree = b2_pi / 180.0f;
// Pieces thinner than this are left out: the physics engine refuses degenerate polygons.
constexpr float MinPieceArea = 1e-4f;
constexpr float WeldDistance = 0.01f;
constexpr float MinRadius = 1e-3f;

// The convex hull of the points (counter-clockwise) after welding near neighbours.
std::vector<Vector2> Hull(std::vector<Vector2> pts) {
  // The chains below need the points ordered by x, then y.
  std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vector2> welded;
  for (Vector2 p : pts)
    if (std::none_of(welded.begin(), welded.end(), [&](Vector2 q) { return Vector2::Distance(p, q) < WeldDistance; }))
      welded.push_back(p);
  if (welded.size() < 3) return {};
  std::vector<Vector2> hull(2 * welded.size());
  size_t k = 0;
  // Lower chain, left to right: a point that makes no left turn is dropped, collinear ones
  // included. For the unit square, (0,1) is pushed and then popped by (1,0), leaving (0,0), (1,0),
  // (1,1).
  for (size_t i = 0; i < welded.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], welded[i]) <= 0) --k;
    hull[k++] = welded[i];
  }
  // Upper chain, right to left; `lower` keeps it from popping the finished lower chain. In the
  // square it adds (0,1) and then (0,0) again.
  for (size_t i = welded.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], welded[i - 1]) <= 0) --k;
    hull[k++] = welded[i - 1];
  }
  // The walk ends on its starting point, so the last entry is a duplicate.
  hull.resize(k - 1);
  return hull;
}

// A circle has to stay a circle under uneven scaling, and mirroring must not make its radius
// negative: a scale of (2, -3) gives 3.
float MaxAbsScale(Vector3 s) { return std::max(std::fabs(s.x), std::fabs(s.y)); }

}  // namespace

Bounds Collider2D::WorldBounds() const {
  if (m_BoundsKept) return m_Bounds;
  Bounds b = ComputeWorldBounds();
  // Only an enabled collider hears of changes to its transform.
  if (m_World) {
    m_Bounds = b;
    m_BoundsKept = true;
  }
  return b;
}

Bounds Collider2D::ComputeWorldBounds() const {
  std::vector<ColliderShape> shapes;
  LocalShapes(shapes);
  const Transform& t = GetTransform();
  float inf = std::numeric_limits<float>::infinity();
  // Starts inside out on x and y so that the first point replaces both ends; if still so after the
  // loop, there were no shapes.
  Vector3 lo(inf, inf, 0), hi(-inf, -inf, 0);
  auto take = [&](Vector2 p, float r) {
    lo.x = std::min(lo.x, p.x - r);
    lo.y = std::min(lo.y, p.y - r);
    hi.x = std::max(hi.x, p.x + r);
    hi.y = std::max(hi.y, p.y + r);
  };
  float scale = MaxAbsScale(t.LossyScale());
  for (const ColliderShape& s : shapes) {
    if (s.kind == ColliderShape::Kind::Circle) take(t.TransformPoint(s.center), s.radius * scale);
    else
      for (Vector2 p : s.points) take(t.TransformPoint(p), 0);
  }
  if (lo.x > hi.x) {
    Vector3 p = t.Position();
    return {Vector3(p.x, p.y, 0), Vector3()};
  }
  Vector3 center = (lo + hi) * 0.5f;
  // The shapes are flat, so the depth comes from the object.
  center.z = t.Position().z;
  return {center, (hi - lo) * 0.5f};
}

void Collider2D::OnEnable() {
  m_World = &PhysicsWorld::Current();
  m_World->Add(*this);
  GetTransform().AddWatcher(*this);
  Build();
}

void Collider2D::OnDisable() {
  if (!m_World) return;
  GetTransform().RemoveWatcher(*this);
  m_BoundsKept = false;
  Unbuild();
  // Remove may delete the world when this was its last member, so it comes last, after Unbuild has
  // used m_World and the member has been cleared.
  PhysicsWorld* world = m_World;
  m_World = nullptr;
  world->Remove(*this);
}

void Collider2D::MarkChanged() {
  if (m_World) m_World->MarkChanged(*this);
}

void Collider2D::Build() {
  if (m_Built || !m_World) return;
  b2World& world = m_World->World();
  Rigidbody2D* body = nullptr;
  // A body that is not simulated is passed over, and the search goes on to the parents.
  for (SceneObject* at = &GetObject(); at && !body; at = at->ParentObject())
    if (Rigidbody2D* rb = at->GetComponent<Rigidbody2D>(); rb && rb->IsSimulated()) body = rb;

  Transform& t = GetTransform();
  b2Body* target;
  if (body) {
    target = body->m_Body;
    m_Attached = body;
    body->m_Colliders.push_back(this);
  } else {
    Vector2 p = t.Position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = t.Rotation() * RadiansPerDegree;
    m_OwnBody = world.CreateBody(&def);
    target = m_OwnBody;
  }

  // Shapes go from the object's local space through the world into the body's frame.
  const b2Transform frame = target->GetTransform();
  // For a body at (10, 0) turned by 90 degrees, the world point (10, 2) becomes (2, 0).
  auto toBody = [&](Vector2 local) {
    Vector2 w = t.TransformPoint(local);
    b2Vec2 v = b2MulT(frame, b2Vec2(w.x, w.y));
    return Vector2(v.x, v.y);
  };
  b2FixtureDef def;
  def.density = m_Density;
  def.friction = m_Friction;
  def.restitution = m_Bounciness;
  def.isSensor = m_IsTrigger;
  // Contact callbacks find the collider through this pointer.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  float scale = MaxAbsScale(t.LossyScale());
  std::vector<ColliderShape> shapes;
  LocalShapes(shapes);
  for (const ColliderShape& s : shapes) {
    if (s.kind == ColliderShape::Kind::Circle) {
      b2CircleShape circle;
      Vector2 c = toBody(s.center);
      circle.m_p.Set(c.x, c.y);
      circle.m_radius = s.radius * scale;
      // Written as a negated comparison so that a NaN radius is skipped too.
      if (!(circle.m_radius >= MinRadius)) continue;
      def.shape = &circle;
      m_Fixtures.push_back(target->CreateFixture(&def));
    } else {
      std::vector<Vector2> pts;
      for (Vector2 p : s.points) pts.push_back(toBody(p));
      // A mirroring scale reverses the winding of the points; rebuilding the hull makes it
      // counter-clockwise again, so the area below is positive.
      std::vector<Vector2> hull = Hull(std::move(pts));
      if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || !(SignedArea(hull) >= MinPieceArea)) continue;
      b2Vec2 v[b2_maxPolygonVertices];
      for (size_t i = 0; i < hull.size(); ++i) v[i].Set(hull[i].x, hull[i].y);
      b2PolygonShape polygon;
      polygon.Set(v, static_cast<int32>(hull.size()));
      def.shape = &polygon;
      m_Fixtures.push_back(target->CreateFixture(&def));
    }
  }
  m_World->FixturesCreated(static_cast<int32_t>(m_Fixtures.size()));
  // From here on the built state is recorded; Refresh rebuilds when a field or the scale differs
  // from it. A field that affects fixtures but is not recorded would never trigger a rebuild.
  RememberShape();
  m_BuiltTrigger = m_IsTrigger;
  m_BuiltDensity = m_Density;
  m_BuiltFriction = m_Friction;
  m_BuiltBounciness = m_Bounciness;
  m_BuiltOffset = m_Offset;
  m_BuiltScale = t.LossyScale();
  RememberPose();
  m_Built = true;
}

void Collider2D::Unbuild() {
  if (!m_Built) return;
  if (m_Attached) {
    // Must precede the removals: it may empty Box2D's buffer of moved proxies, which each removal
    // scans.
    m_World->BeforeDestroy(static_cast<int32_t>(m_Fixtures.size()));
    for (b2Fixture* f : m_Fixtures) m_Attached->m_Body->DestroyFixture(f);
    std::erase(m_Attached->m_Colliders, this);
    m_Attached = nullptr;
  }
  if (m_OwnBody) {
    // The fixed body is only queued here and destroyed in a later sync; Retire clears its pointers
    // to this collider, which may be freed sooner.
    m_World->Retire(m_OwnBody);
    m_OwnBody = nullptr;
  }
  m_Fixtures.clear();
  m_Built = false;
}

bool Collider2D::MaterialChanged() const {
  return m_IsTrigger != m_BuiltTrigger || m_Density != m_BuiltDensity || m_Friction != m_BuiltFriction ||
         m_Bounciness != m_BuiltBounciness || m_Offset != m_BuiltOffset;
}

bool Collider2D::PoseChanged() const {
  const SceneObject* at = &GetObject();
  // The body's own object is left out: its fixtures move with it, so only movement relative to the
  // body counts.
  const SceneObject* end = m_Attached ? &m_Attached->GetObject() : nullptr;
  for (const PoseStamp& s : m_Pose) {
    // Catches reparenting, and also a chain that has become shorter, where `at` is null, before it
    // is dereferenced.
    if (at != s.object) return true;
    const Transform& t = at->GetTransform();
    if (t.LocalPosition() != s.position || t.LocalRotation() != s.rotation || t.LocalScale() != s.scale) return true;
    at = at->ParentObject();
  }
  // All stamps matched, but the chain may now have further objects before the body or root.
  return at != end;
}

void Collider2D::RememberPose() {
  m_Pose.clear();
  const SceneObject* end = m_Attached ? &m_Attached->GetObject() : nullptr;
  // Sized once: thousands of blocks built at once would otherwise each grow it step by step.
  size_t depth = 0;
  for (const SceneObject* at = &GetObject(); at && at != end; at = at->ParentObject()) ++depth;
  m_Pose.reserve(depth);
  for (const SceneObject* at = &GetObject(); at && at != end; at = at->ParentObject()) {
    const Transform& t = at->GetTransform();
    m_Pose.push_back({at, t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
  }
}

}  // namespace platform
