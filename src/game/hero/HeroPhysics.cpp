/*
 * Keeps the run direction in the sign of maxSpeed and pushes the body that way while the hero is
 * grounded. Awake sets the first sign, a repeating check flips it when the body travels the other
 * way, and a mostly sideways impulse sets it at once. Both the push and the check stand back while
 * HeroFalling reports a fall, so in the air the sign changes just through SendImpulse, Turn or a
 * direct write.
 */
#include "game/hero/HeroPhysics.h"

#include "game/hero/HeroFalling.h"
#include "game/progress/Singleton.h"
#include "game/utils/Maths.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace game::components {

using platform::Vector2;
using utils::Maths;

void HeroPhysics::Describe(platform::Fields<HeroPhysics>& f) {
  f.Add("maxSpeed", &HeroPhysics::maxSpeed).Add("isMoveRight", &HeroPhysics::isMoveRight);
}

HeroPhysics& HeroPhysics::Instance() { return Singleton<HeroPhysics>::Instance(); }

void HeroPhysics::Awake() {
  if (!Singleton<HeroPhysics>::Register(this, false)) return;
  m_Registered = true;
  // Applied once, after registration: the default 2 becomes -2 when isMoveRight is false.
  maxSpeed *= isMoveRight ? 1.0f : -1.0f;
  m_Body = GetObject().GetComponent<platform::Rigidbody2D>();
  m_Collider = GetObject().GetComponent<platform::Collider2D>();
}

void HeroPhysics::Start() {
  if (!m_Registered) return;
  InvokeRepeating([this] { AdjustTurn(); }, AdjustTurnTime, AdjustTurnTime);
}

void HeroPhysics::FixedUpdate() {
  if (!m_Registered || HeroFalling::Instance().IsFalling()) return;
  // maxSpeed is the size of each step's push, not a cap: nothing here limits the speed the body
  // reaches.
  if (m_Body) m_Body->AddForce({maxSpeed, 0}, platform::ForceMode2D::Impulse);
}

void HeroPhysics::AdjustTurn() {
  if (HeroFalling::Instance().IsFalling()) return;
  float nx = Velocity().Normalized().x;
  // The threshold ignores steep or mostly vertical motion: velocity (-3, 4) has a normalised x of
  // -0.6 and can turn the run, while (-1, 2) gives about -0.45 and cannot.
  if (Maths::Abs(nx) > NormalizedXThreshold && Maths::Sign(nx) != Maths::Sign(maxSpeed)) maxSpeed = -maxSpeed;
}

Vector2 HeroPhysics::Velocity() const { return m_Body ? m_Body->Velocity() : Vector2(); }

Vector2 HeroPhysics::Extents() const {
  platform::Vector3 e = m_Collider->WorldBounds().extents;
  return {e.x, e.y};
}

Vector2 HeroPhysics::Position() const { return GetTransform().Position(); }

void HeroPhysics::SendImpulse(Vector2 impulse) {
  if (m_Body) m_Body->AddForce(impulse, platform::ForceMode2D::Force);
  float nx = impulse.Normalized().x;
  // The magnitude stays and the impulse gives the sign: maxSpeed 2 with impulse (-5000, 0) becomes
  // -2. A straight upward jump has a normalised x of 0 and leaves the direction alone.
  if (Maths::Abs(nx) > NormalizedXThreshold) maxSpeed = Maths::Abs(maxSpeed) * static_cast<float>(Maths::Sign(nx));
}

void HeroPhysics::SendTorque(float impulse) {
  if (m_Body) m_Body->AddTorque(impulse, platform::ForceMode2D::Force);
}

void HeroPhysics::ResetVelocity(bool x, bool y, bool angular) {
  if (!m_Body) return;
  // Read first, so that the axis not being reset is written back unchanged.
  Vector2 v = m_Body->Velocity();
  m_Body->SetVelocity({x ? 0.0f : v.x, y ? 0.0f : v.y});
  if (angular) m_Body->SetAngularVelocity(0);
}

void HeroPhysics::Enable(bool enable) {
  m_Body->SetBodyType(enable ? platform::RigidbodyType2D::Dynamic : platform::RigidbodyType2D::Static);
}

}  // namespace game::components
