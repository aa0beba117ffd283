#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include <box2d/box2d.h>

#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

namespace {

PhysicsWorld* s_World = nullptr;
constexpr int32 VelocityIterations = 8;
constexpr int32 PositionIterations = 3;

Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

// Calls fn on every enabled component of the object, on a snapshot: handlers may add or
// destroy components and objects. An escaping error is logged and the others still run.
template <class F>
void CallComponents(SceneObject* object, F&& fn) {
  if (!object || !object->IsAlive()) return;
  // One buffer for every call, nested ones stacked above: callbacks come every step.
  static std::vector<Ref<Component>> receivers;
  const size_t base = receivers.size();
  for (auto& c : object->Components())
    if (c->IsAlive()) receivers.emplace_back(c.get());
  const size_t end = receivers.size();
  struct Pop {
    size_t base;
    ~Pop() { receivers.resize(base); }
  } pop{base};
  for (size_t i = base; i < end; ++i) {
    Component* c = receivers[i].Get();
    if (!c || !c->Enabled() || !c->GetObject().IsAlive() || !c->GetObject().ActiveInHierarchy()) continue;
    try {
      fn(*c);
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
}

}  // namespace

// One pair of colliders in touch, through one or more contacts of their pieces.
struct TouchingPair {
  uint64_t id = 0;
  Collider2D* rawA = nullptr;
  Collider2D* rawB = nullptr;
  Ref<Collider2D> a, b;
  Ref<Rigidbody2D> bodyA, bodyB;
  bool sensor = false;
  std::vector<b2Contact*> contacts;
};

struct PendingEvent {
  enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
  Kind kind;
  uint64_t id;
  Ref<Collider2D> a, b;
  Ref<Rigidbody2D> bodyA, bodyB;
  std::vector<ContactPoint2D> points;  // normals from a toward b
};

// Whether a solid fixed fixture other than `self` holds the point: ground, never a body
// that moves (the rolling circle itself may reach down there after a hard landing).
class SolidAt final : public b2QueryCallback {
 public:
  SolidAt(const b2Fixture* self, b2Vec2 p) : m_Self(self), m_P(p) {}
  bool found = false;
  bool ReportFixture(b2Fixture* fixture) override {
    if (fixture == m_Self || fixture->IsSensor() || fixture->GetBody()->GetType() != b2_staticBody ||
        !fixture->TestPoint(m_P))
      return true;
    found = true;
    return false;
  }

 private:
  const b2Fixture* m_Self;
  b2Vec2 m_P;
};

// A circle rolling over two touching blocks meets the corner of the next one a little before
// the seam (it rests a hair inside the blocks' skin), and the corner's slanted normal kicks it
// up and back. A corner whose neighbouring block carries the face on past it is no corner of
// the ground: its contact gets the face's normal, as if the two blocks were one.
void SmoothInnerCorner(b2World& world, b2Contact* contact) {
  b2Fixture* polygonFixture = contact->GetFixtureA();
  if (polygonFixture->GetType() != b2Shape::e_polygon || contact->GetFixtureB()->GetType() != b2Shape::e_circle) return;
  if (polygonFixture->GetBody()->GetType() != b2_staticBody) return;
  b2Manifold* m = contact->GetManifold();
  if (m->pointCount != 1 || m->type != b2Manifold::e_faceA) return;
  const auto* polygon = static_cast<const b2PolygonShape*>(polygonFixture->GetShape());
  int count = polygon->m_count;
  for (int i = 0; i < count; ++i)
    if (b2Dot(polygon->m_normals[i], m->localNormal) > 0.9999f) return;  // a face contact already
  int corner = -1;
  for (int i = 0; i < count && corner < 0; ++i)
    if (b2DistanceSquared(polygon->m_vertices[i], m->localPoint) < 1e-10f) corner = i;
  if (corner < 0) return;
  // The faces on either side of the corner: face `corner` runs from it, the face before ends at it.
  b2Vec2 faces[2] = {polygon->m_normals[corner], polygon->m_normals[(corner + count - 1) % count]};
  constexpr float Reach = 0.02f;  // past the skin, inside a neighbour
  const b2Transform& xf = polygonFixture->GetBody()->GetTransform();
  int best = -1;
  for (int f = 0; f < 2; ++f) {
    b2Vec2 point = b2Mul(xf, polygon->m_vertices[corner] + Reach * faces[1 - f] - Reach * faces[f]);
    SolidAt probe(polygonFixture, point);
    b2AABB box;
    box.lowerBound = box.upperBound = point;
    world.QueryAABB(&probe, box);
    if (probe.found && (best < 0 || b2Dot(faces[f], m->localNormal) > b2Dot(faces[best], m->localNormal))) best = f;
  }
  if (best >= 0) m->localNormal = faces[best];
}

struct PhysicsWorld::Impl final : b2ContactListener {
  using Key = std::pair<const Collider2D*, const Collider2D*>;

  b2World world{b2Vec2(0, -9.81f)};
  std::vector<PendingEvent> pending;
  std::unordered_map<b2Contact*, Key> pairOf;
  std::map<Key, TouchingPair> pairs;
  std::map<uint64_t, Key> byAge;
  uint64_t nextId = 1;

  static Key KeyOf(const Collider2D* x, const Collider2D* y) { return std::less<>()(x, y) ? Key{x, y} : Key{y, x}; }

  // The contact's points with normals from pair.a toward pair.b.
  static void AppendPoints(b2Contact* contact, const TouchingPair& pair, std::vector<ContactPoint2D>& out) {
    int n = contact->GetManifold()->pointCount;
    if (n == 0) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    float flip = ColliderOf(contact->GetFixtureA()) == pair.rawA ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i)
      out.push_back({Vector2(wm.points[i].x, wm.points[i].y), Vector2(wm.normal.x * flip, wm.normal.y * flip),
                     wm.separations[i]});
  }

  void BeginContact(b2Contact* contact) override {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    Key key = KeyOf(a, b);
    pairOf[contact] = key;
    auto [it, fresh] = pairs.try_emplace(key);
    TouchingPair& pair = it->second;
    pair.contacts.push_back(contact);
    if (!fresh) return;
    pair.id = nextId++;
    pair.rawA = a;
    pair.rawB = b;
    pair.a = a;
    pair.b = b;
    pair.bodyA = a->AttachedRigidbody();
    pair.bodyB = b->AttachedRigidbody();
    pair.sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    byAge[pair.id] = key;
    PendingEvent e{pair.sensor ? PendingEvent::Kind::TriggerEnter : PendingEvent::Kind::CollisionEnter,
                   pair.id, pair.a, pair.b, pair.bodyA, pair.bodyB, {}};
    if (!pair.sensor) AppendPoints(contact, pair, e.points);
    pending.push_back(std::move(e));
  }

  void PreSolve(b2Contact* contact, const b2Manifold*) override { SmoothInnerCorner(world, contact); }

  void EndContact(b2Contact* contact) override {
    auto found = pairOf.find(contact);
    if (found == pairOf.end()) return;
    Key key = found->second;
    pairOf.erase(found);
    auto it = pairs.find(key);
    if (it == pairs.end()) return;
    TouchingPair& pair = it->second;
    std::erase(pair.contacts, contact);
    if (!pair.contacts.empty()) return;
    pending.push_back({pair.sensor ? PendingEvent::Kind::TriggerExit : PendingEvent::Kind::CollisionExit, pair.id,
                       pair.a, pair.b, pair.bodyA, pair.bodyB, {}});
    byAge.erase(pair.id);
    pairs.erase(it);
  }
};

namespace {

std::vector<ContactPoint2D> Flipped(std::vector<ContactPoint2D> points) {
  for (auto& p : points) p.normal = -p.normal;
  return points;
}

SceneObject* ObjectOf(Collider2D* c) { return c ? &c->GetObject() : nullptr; }

// The receiving side: its collider's object, and its body's object when that is another one.
template <class F>
void CallSide(Collider2D* own, Rigidbody2D* body, F&& fn) {
  SceneObject* first = ObjectOf(own);
  CallComponents(first, fn);
  if (body && body->IsAlive() && &body->GetObject() != first) CallComponents(&body->GetObject(), fn);
}

void DispatchEvent(const PendingEvent& e) {
  using Kind = PendingEvent::Kind;
  Collider2D* a = e.a.Get();
  Collider2D* b = e.b.Get();
  switch (e.kind) {
    case Kind::TriggerEnter:
    case Kind::TriggerExit: {
      bool enter = e.kind == Kind::TriggerEnter;
      // The callbacks take the other collider by reference: with one side gone there is none.
      if (!a || !b) break;
      CallSide(a, e.bodyA.Get(), [&](Component& c) {
        if (Collider2D* other = e.b.Get()) enter ? c.OnTriggerEnter2D(*other) : c.OnTriggerExit2D(*other);
      });
      CallSide(b, e.bodyB.Get(), [&](Component& c) {
        if (Collider2D* other = e.a.Get()) enter ? c.OnTriggerEnter2D(*other) : c.OnTriggerExit2D(*other);
      });
      break;
    }
    case Kind::CollisionEnter:
    case Kind::CollisionExit: {
      bool enter = e.kind == Kind::CollisionEnter;
      if (a) {
        Collision2D view(e.id, b, a, enter ? Flipped(e.points) : std::vector<ContactPoint2D>{});
        CallSide(a, e.bodyA.Get(), [&](Component& c) { enter ? c.OnCollisionEnter2D(view) : c.OnCollisionExit2D(view); });
      }
      if (b) {
        Collision2D view(e.id, a, b, enter ? e.points : std::vector<ContactPoint2D>{});
        CallSide(b, e.bodyB.Get(), [&](Component& c) { enter ? c.OnCollisionEnter2D(view) : c.OnCollisionExit2D(view); });
      }
      break;
    }
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : m_Engine(engine), m_Impl(std::make_unique<Impl>()) {
  Vector2 g = Physics2D::Gravity();
  m_Impl->world.SetGravity(b2Vec2(g.x, g.y));
  m_Impl->world.SetContactListener(m_Impl.get());
}

PhysicsWorld::~PhysicsWorld() { m_Impl->world.SetContactListener(nullptr); }

PhysicsWorld& PhysicsWorld::Current() {
  Engine& engine = Engine::Current();
  if (s_World && &s_World->m_Engine != &engine) s_World = nullptr;  // left behind by an engine that is gone
  if (!s_World) {
    s_World = new PhysicsWorld(engine);
    engine.AddSystem(*s_World);
  }
  return *s_World;
}

PhysicsWorld* PhysicsWorld::CurrentOrNull() {
  if (s_World && &s_World->m_Engine != Engine::CurrentOrNull()) return nullptr;
  return s_World;
}

b2World& PhysicsWorld::World() { return m_Impl->world; }

void PhysicsWorld::Add(Rigidbody2D& body) {
  body.m_WorldIndex = static_cast<int32_t>(m_Bodies.size());
  m_Bodies.push_back(&body);
}

void PhysicsWorld::Remove(Rigidbody2D& body) {
  int32_t i = body.m_WorldIndex;
  if (i >= 0 && i < static_cast<int32_t>(m_Bodies.size()) && m_Bodies[i] == &body) {
    m_Bodies[i] = nullptr;
    ++m_BodyHoles;
  }
  body.m_WorldIndex = -1;
  ReleaseIfEmpty();
}

void PhysicsWorld::CompactBodies() {
  if (m_BodyHoles == 0) return;
  std::erase(m_Bodies, nullptr);
  for (size_t i = 0; i < m_Bodies.size(); ++i) m_Bodies[i]->m_WorldIndex = static_cast<int32_t>(i);
  m_BodyHoles = 0;
}

void PhysicsWorld::Add(Collider2D& collider) {
  collider.m_WorldIndex = static_cast<int32_t>(m_Colliders.size());
  m_Colliders.push_back(&collider);
  // The loader sets its fields straight after it is enabled.
  MarkChanged(collider);
}

void PhysicsWorld::Remove(Collider2D& collider) {
  int32_t i = collider.m_WorldIndex;
  if (i >= 0 && i < static_cast<int32_t>(m_Colliders.size()) && m_Colliders[i] == &collider) {
    m_Colliders[i] = m_Colliders.back();
    m_Colliders[i]->m_WorldIndex = i;
    m_Colliders.pop_back();
  }
  collider.m_WorldIndex = -1;
  DropChanged(collider);
  ReleaseIfEmpty();
}

void PhysicsWorld::ReleaseIfEmpty() {
  if (m_Bodies.size() > m_BodyHoles || !m_Colliders.empty() || m_Busy) return;
  m_Engine.RemoveSystem(*this);
  if (s_World == this) s_World = nullptr;
  delete this;
}

void PhysicsWorld::MarkChanged(Collider2D& c) {
  if (c.m_ChangedIndex >= 0) return;
  c.m_ChangedIndex = static_cast<int32_t>(m_Changed.size());
  m_Changed.push_back(&c);
}

// Constant time, so that a level torn down right after it was built costs no more than its size.
void PhysicsWorld::DropChanged(Collider2D& c) {
  int32_t i = c.m_ChangedIndex;
  if (i < 0) return;
  m_Changed[i] = m_Changed.back();
  m_Changed[i]->m_ChangedIndex = i;
  m_Changed.pop_back();
  c.m_ChangedIndex = -1;
}

// Box2D keeps every proxy made or moved since its last step in a buffer, and each removal
// scans that buffer: many removals from a large level built but not stepped would cost its
// size squared. Pairing the buffered proxies up is what the next step would do first anyway,
// and empties the buffer; it costs a search per proxy, so only a run of removals pays for it.
void PhysicsWorld::BeforeDestroy(int32_t shapes) {
  m_Removed += shapes;
  if (m_Unpaired < PairUpAt || m_Removed < PairUpAfterRemovals) return;
  const_cast<b2ContactManager&>(m_Impl->world.GetContactManager()).FindNewContacts();
  m_Unpaired = 0;
  m_Removed = 0;
}

void PhysicsWorld::Retire(b2Body* body) {
  // Unseen by queries and contacts from now on; the collider may be freed before the body goes.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
  body->GetUserData().pointer = 0;
  if (m_RetiredLast) m_RetiredLast->GetUserData().pointer = reinterpret_cast<uintptr_t>(body);
  else m_RetiredFirst = body;
  m_RetiredLast = body;
  ++m_RetiredCount;
}

void PhysicsWorld::DestroyRetired() {
  if (!m_RetiredFirst) return;
  BeforeDestroy(m_RetiredCount);
  for (b2Body* body = m_RetiredFirst; body;) {
    b2Body* next = reinterpret_cast<b2Body*>(body->GetUserData().pointer);
    m_Impl->world.DestroyBody(body);
    body = next;
  }
  m_RetiredFirst = m_RetiredLast = nullptr;
  m_RetiredCount = 0;
}

void PhysicsWorld::Refresh(Collider2D& c) {
  Transform& t = c.GetTransform();
  if (c.ShapeChanged() || c.MaterialChanged() || t.LossyScale() != c.m_BuiltScale || (c.m_Attached && c.PoseChanged())) {
    c.Unbuild();
    c.Build();
    return;
  }
  if (c.m_Attached || !c.m_OwnBody || !c.PoseChanged()) return;
  Vector2 p = t.Position();
  c.m_OwnBody->SetTransform(b2Vec2(p.x, p.y), t.Rotation() * b2_pi / 180.0f);
  m_Unpaired += static_cast<int32_t>(c.m_Fixtures.size());
  c.RememberPose();
}

void PhysicsWorld::SyncTransforms() {
  SyncBodies();
  // By index: the list must not grow while it is walked, but that would be no reason to crash.
  for (size_t i = 0; i < m_Changed.size(); ++i) {
    Collider2D* c = m_Changed[i];
    c->m_ChangedIndex = -1;
    Refresh(*c);
  }
  m_Changed.clear();
  DestroyRetired();
}

void PhysicsWorld::SyncBodies() {
  CompactBodies();
  for (Rigidbody2D* body : m_Bodies) {
    body->ApplyFields();
    Transform& t = body->GetTransform();
    Vector2 p = t.Position();
    float r = t.Rotation();
    if (p != body->m_WrittenPosition || r != body->m_WrittenRotation) {
      body->m_Body->SetTransform(b2Vec2(p.x, p.y), r * b2_pi / 180.0f);
      m_Unpaired += static_cast<int32_t>(body->m_Colliders.size());
      body->m_WrittenPosition = p;
      body->m_WrittenRotation = r;
    }
  }
}

void PhysicsWorld::WriteBackBodies() {
  for (Rigidbody2D* body : m_Bodies) {
    if (!body) continue;
    b2Body* b = body->m_Body;
    if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
    Transform& t = body->GetTransform();
    b2Vec2 p = b->GetPosition();
    t.SetPosition(Vector3(p.x, p.y, t.Position().z));
    if (!body->freezeRotation) t.SetRotation(b->GetAngle() * 180.0f / b2_pi);
    body->m_WrittenPosition = t.Position();
    body->m_WrittenRotation = t.Rotation();
  }
}

void PhysicsWorld::FixedStep(float dt) {
  if (!m_Engine.IsPlaying()) return;
  m_Busy = true;
  SyncTransforms();
  for (Rigidbody2D* body : m_Bodies)
    if (body) body->BeforeStep();
  m_Impl->world.Step(dt, VelocityIterations, PositionIterations);
  if (dt > 0) m_Unpaired = m_Removed = 0;  // a step pairs up the moved proxies last
  ++m_StepCount;
  WriteBackBodies();
  for (Rigidbody2D* body : m_Bodies)
    if (body) body->AfterStep();
  Dispatch();
  m_Busy = false;
  if (m_Bodies.size() == m_BodyHoles && m_Colliders.empty()) {
    // Emptied by a handler: go once the engine is done iterating its systems.
    m_Engine.Post([] {
      if (s_World) s_World->ReleaseIfEmpty();
    });
  }
}

void PhysicsWorld::Dispatch() {
  auto drain = [this] {
    for (size_t i = 0; i < m_Impl->pending.size(); ++i) {
      PendingEvent e = std::move(m_Impl->pending[i]);
      DispatchEvent(e);
    }
    m_Impl->pending.clear();
  };
  drain();

  std::vector<uint64_t> ids;
  ids.reserve(m_Impl->byAge.size());
  for (auto& [id, key] : m_Impl->byAge) ids.push_back(id);
  for (uint64_t id : ids) {
    auto age = m_Impl->byAge.find(id);
    if (age == m_Impl->byAge.end()) continue;
    TouchingPair& pair = m_Impl->pairs.at(age->second);
    Ref<Collider2D> a = pair.a, b = pair.b;
    Ref<Rigidbody2D> bodyA = pair.bodyA, bodyB = pair.bodyB;
    if (!a || !b) continue;
    if (pair.sensor) {
      CallSide(a.Get(), bodyA.Get(), [&](Component& c) {
        if (Collider2D* other = b.Get()) c.OnTriggerStay2D(*other);
      });
      CallSide(b.Get(), bodyB.Get(), [&](Component& c) {
        if (Collider2D* other = a.Get()) c.OnTriggerStay2D(*other);
      });
    } else {
      std::vector<ContactPoint2D> points;
      for (b2Contact* contact : pair.contacts) Impl::AppendPoints(contact, pair, points);
      Collision2D viewA(id, b.Get(), a.Get(), Flipped(points));
      CallSide(a.Get(), bodyA.Get(), [&](Component& c) { c.OnCollisionStay2D(viewA); });
      if (!b || !a) continue;
      Collision2D viewB(id, a.Get(), b.Get(), std::move(points));
      CallSide(b.Get(), bodyB.Get(), [&](Component& c) { c.OnCollisionStay2D(viewB); });
    }
  }
  drain();
}

}  // namespace platform
