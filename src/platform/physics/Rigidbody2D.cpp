/*
 * Ties a component to a Box2D body that exists from OnEnable to OnDisable. Public fields are
 * compared with the values last applied, and ApplyFields passes on the differences. BeforeStep and
 * AfterStep record the poses around a physics step, which the interpolated getters blend for
 * drawing. Enabling or disabling a body also rebuilds the colliders below it, since the body they
 * belong to changes. Without a body, the getters fall back to zero or to the transform.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {

constexpr float DegreesPerRadian = 180.0f / b2_pi;

b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

// The colliders on the object and its children whose nearest simulated body is this one.
std::vector<Collider2D*> CollidersFor(Rigidbody2D& body) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : body.GetObject().GetComponentsInChildren<Collider2D>()) {
    for (SceneObject* at = &c->GetObject(); at; at = at->ParentObject()) {
      Rigidbody2D* nearest = at->GetComponent<Rigidbody2D>();
      // A body that is not simulated is walked past, so colliders under it count for the next
      // simulated body further out.
      if (nearest && (nearest->IsSimulated() || nearest == &body)) {
        if (nearest == &body) out.push_back(c);
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::string ToString(RigidbodyType2D type) { return EnumToString(type); }
std::string ToString(ForceMode2D mode) { return EnumToString(mode); }
std::string ToString(RigidbodyInterpolation2D mode) { return EnumToString(mode); }

void Rigidbody2D::Describe(Fields<Rigidbody2D>& f) {
  f.Add("bodyType", &Rigidbody2D::bodyType)
      .Add("linearDrag", &Rigidbody2D::linearDrag)
      .Add("angularDrag", &Rigidbody2D::angularDrag)
      .Add("gravityScale", &Rigidbody2D::gravityScale)
      .Add("freezeRotation", &Rigidbody2D::freezeRotation)
      .Add("interpolation", &Rigidbody2D::interpolation);
}

void Rigidbody2D::OnEnable() {
  m_World = &PhysicsWorld::Current();
  Transform& t = GetTransform();
  Vector2 p = t.Position();
  b2BodyDef def;
  def.type = ToBox2D(bodyType);
  def.position.Set(p.x, p.y);
  def.angle = t.Rotation() / DegreesPerRadian;
  // Leads from the Box2D body back to this component; it holds because OnDisable destroys the
  // body.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  m_Body = m_World->World().CreateBody(&def);
  // The starting pose counts as written, so a new body does not look teleported.
  m_WrittenPosition = p;
  m_WrittenRotation = t.Rotation();
  m_HasStepPoses = false;
  // The definition already carries the type, so ApplyFields has no type change to make.
  m_AppliedType = bodyType;
  m_AppliedLinearDrag = -1;  // forces ApplyFields to set them all
  ApplyFields();
  m_World->Add(*this);
  // Colliders already built as fixed shapes (or on an outer body) move onto this body.
  for (Collider2D* c : CollidersFor(*this))
    if (c->IsSimulated()) {
      c->Unbuild();
      c->Build();
    }
}

void Rigidbody2D::OnDisable() {
  if (!m_Body) return;
  // A copy, since the colliders are detached and rebuilt below while this list is still needed.
  std::vector<Collider2D*> colliders = m_Colliders;
  for (Collider2D* c : colliders) c->Unbuild();
  m_World->BeforeDestroy(1);  // its fixtures went with its colliders
  m_World->World().DestroyBody(m_Body);
  // Cleared before the rebuild, so IsSimulated already says no while the colliders find their new
  // place.
  m_Body = nullptr;
  // Colliders that stay on become fixed shapes, or join an outer body.
  for (Collider2D* c : colliders)
    if (c->IsActiveAndEnabled() && c->GetObject().IsAlive()) c->Build();
  PhysicsWorld* world = m_World;
  m_World = nullptr;
  // Must come last: the world goes away with its last body or collider.
  world->Remove(*this);
}

// Costs only comparisons when nothing changed. It must run outside a step, because Box2D does not
// change a body's type while its world is locked.
void Rigidbody2D::ApplyFields() {
  if (!m_Body) return;
  if (bodyType != m_AppliedType) {
    m_Body->SetType(ToBox2D(bodyType));
    m_AppliedType = bodyType;
    m_HasStepPoses = false;  // a body frozen or freed in place shows where it is
  }
  // One difference sends all four values, which is why OnEnable needs to spoil only the linear
  // drag.
  if (linearDrag != m_AppliedLinearDrag || angularDrag != m_AppliedAngularDrag || gravityScale != m_AppliedGravityScale ||
      freezeRotation != m_AppliedFreezeRotation) {
    m_Body->SetLinearDamping(linearDrag);
    m_Body->SetAngularDamping(angularDrag);
    m_Body->SetGravityScale(gravityScale);
    m_Body->SetFixedRotation(freezeRotation);
    m_AppliedLinearDrag = linearDrag;
    m_AppliedAngularDrag = angularDrag;
    m_AppliedGravityScale = gravityScale;
    m_AppliedFreezeRotation = freezeRotation;
  }
}

// Without a body only the field is set, and OnEnable builds the body with it.
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType = type;
  ApplyFields();
}

Vector2 Rigidbody2D::Velocity() const {
  if (!m_Body) return {};
  b2Vec2 v = m_Body->GetLinearVelocity();
  return {v.x, v.y};
}

// Without a body the velocity is dropped, not kept for later, so set it after enabling.
void Rigidbody2D::SetVelocity(Vector2 velocity) {
  if (m_Body) m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::AngularVelocity() const { return m_Body ? m_Body->GetAngularVelocity() * DegreesPerRadian : 0.0f; }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (m_Body) m_Body->SetAngularVelocity(degreesPerSecond / DegreesPerRadian);
}

float Rigidbody2D::Mass() const { return m_Body ? m_Body->GetMass() : 0.0f; }
float Rigidbody2D::Inertia() const { return m_Body ? m_Body->GetInertia() : 0.0f; }

// While simulated this is the body's own position, so a transform moved by code shows here only
// after the world has taken it in.
Vector2 Rigidbody2D::Position() const {
  if (!m_Body) return GetTransform().Position();
  b2Vec2 p = m_Body->GetPosition();
  return {p.x, p.y};
}

bool Rigidbody2D::Interpolating() const {
  if (interpolation != RigidbodyInterpolation2D::Interpolate || !m_Body || !m_HasStepPoses) return false;
  const Transform& t = GetTransform();
  // Exact comparison: any move by code since the last write ends the blending until the pose
  // matches again.
  return Vector2(t.Position()) == m_WrittenPosition && t.Rotation() == m_WrittenRotation;
}

Vector2 Rigidbody2D::InterpolatedPosition() const {
  if (!Interpolating()) return GetTransform().Position();
  float a = Engine::Current().FixedStepAlpha();
  // With a previous x of 2, a stepped x of 4 and an alpha of 0.25, this gives 2 * 0.75 + 4 * 0.25
  // = 2.5.
  return m_PreviousPosition * (1 - a) + m_SteppedPosition * a;
}

float Rigidbody2D::InterpolatedRotation() const {
  if (!Interpolating()) return GetTransform().Rotation();
  float a = Engine::Current().FixedStepAlpha();
  // Box2D angles run on past a full turn, so a plain blend follows the real spin: 350 to 370 at
  // 0.5 gives 360.
  return m_PreviousRotation * (1 - a) + m_SteppedRotation * a;
}

// Needs a simulated body, as AfterStep does: neither checks m_Body.
void Rigidbody2D::BeforeStep() {
  b2Vec2 p = m_Body->GetPosition();
  m_PreviousPosition = {p.x, p.y};
  m_PreviousRotation = m_Body->GetAngle() * DegreesPerRadian;
}

void Rigidbody2D::AfterStep() {
  b2Vec2 p = m_Body->GetPosition();
  m_SteppedPosition = {p.x, p.y};
  m_SteppedRotation = m_Body->GetAngle() * DegreesPerRadian;
  // With rotation frozen both ends take the transform's angle, so the blend has nothing to turn.
  if (freezeRotation) m_PreviousRotation = m_SteppedRotation = GetTransform().Rotation();
  m_HasStepPoses = true;
}

// Tests the type Box2D holds, not the bodyType field, so a newly assigned field counts only once
// applied. The true flag wakes a sleeping body. For a mass of 2 and a step of 0.02, a force of 10
// adds 0.1 to the speed, an impulse of 10 adds 5.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!m_Body || m_Body->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Force) m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  else m_Body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
}

// Has no effect on a body with frozen rotation, whose inverse inertia is zero in Box2D.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!m_Body || m_Body->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Force) m_Body->ApplyTorque(torque, true);
  else m_Body->ApplyAngularImpulse(torque, true);
}

}  // namespace platform
