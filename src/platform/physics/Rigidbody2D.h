#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

class b2Body;

namespace platform {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };
std::string ToString(RigidbodyType2D type);
template <>
struct EnumNames<RigidbodyType2D> {
  static constexpr std::pair<RigidbodyType2D, const char*> Values[] = {
      {RigidbodyType2D::Dynamic, "Dynamic"}, {RigidbodyType2D::Kinematic, "Kinematic"}, {RigidbodyType2D::Static, "Static"}};
};

/// Interpolate: the pose drawn (and followed by cameras) is blended between the last two
/// physics steps, so that motion looks smooth at any refresh rate.
enum class RigidbodyInterpolation2D : int32_t { None = 0, Interpolate = 1 };
std::string ToString(RigidbodyInterpolation2D mode);
template <>
struct EnumNames<RigidbodyInterpolation2D> {
  static constexpr std::pair<RigidbodyInterpolation2D, const char*> Values[] = {
      {RigidbodyInterpolation2D::None, "None"}, {RigidbodyInterpolation2D::Interpolate, "Interpolate"}};
};

/// Force: accumulated and applied over the next step (velocity changes by force × dt ÷ mass).
/// Impulse: applied at once (velocity changes by impulse ÷ mass).
enum class ForceMode2D : int32_t { Force = 0, Impulse = 1 };
std::string ToString(ForceMode2D mode);
template <>
struct EnumNames<ForceMode2D> {
  static constexpr std::pair<ForceMode2D, const char*> Values[] = {{ForceMode2D::Force, "Force"},
                                                                   {ForceMode2D::Impulse, "Impulse"}};
};

/// A 2D rigid body on its object. The object's colliders, and those of its children without a
/// body of their own, are its shapes; its mass comes from their areas times their densities.
/// The simulation moves the object's transform after each physics step; moving the transform
/// from code teleports the body at the next step. One world unit is one grid cell; angles are
/// in degrees, torque in the physics engine's units (spin changes by torque × dt ÷ inertia rad/s).
///
/// The fields may be changed at any time; a change reaches the simulation at the next step.
class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool freezeRotation = false;
  RigidbodyInterpolation2D interpolation = RigidbodyInterpolation2D::None;

  static void Describe(Fields<Rigidbody2D>& f);

  /// Zero while static or not simulated.
  Vector2 Velocity() const;
  /// Ignored on a static body.
  void SetVelocity(Vector2 velocity);
  /// Degrees per second, positive counter-clockwise.
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  float Mass() const;
  float Inertia() const;
  Vector2 Position() const;
  /// With interpolation on: the pose before the last physics step blended towards the pose
  /// after it by Engine::FixedStepAlpha(). The current pose when interpolation is off, when
  /// the body is not simulated, before its first step, after a change of body type, and
  /// while its transform has been moved by code since the last step (a teleport never smears).
  Vector2 InterpolatedPosition() const;
  /// Degrees, as InterpolatedPosition.
  float InterpolatedRotation() const;

  RigidbodyType2D BodyType() const { return bodyType; }
  /// Switches at once (outside a physics step, as every caller is). Static: held in place,
  /// velocity zero; dynamic again: moved by gravity, forces and contacts.
  void SetBodyType(RigidbodyType2D type);

  /// Nothing happens on a body that is not dynamic or not simulated.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  /// Has a body in the simulation (enabled in an active object).
  bool IsSimulated() const { return m_Body != nullptr; }
  const std::vector<Collider2D*>& AttachedColliders() const { return m_Colliders; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  void ApplyFields();
  bool Interpolating() const;
  // Called by the world around each step.
  void BeforeStep();
  void AfterStep();

  b2Body* m_Body = nullptr;
  PhysicsWorld* m_World = nullptr;
  int32_t m_WorldIndex = -1;  // its place in the world's list of bodies, while there
  std::vector<Collider2D*> m_Colliders;
  // What the simulation last received, to see changes of the public fields.
  RigidbodyType2D m_AppliedType = RigidbodyType2D::Dynamic;
  float m_AppliedLinearDrag = 0, m_AppliedAngularDrag = 0, m_AppliedGravityScale = 0;
  bool m_AppliedFreezeRotation = false;
  // The pose written to the transform after the last step; a different one is a teleport.
  Vector2 m_WrittenPosition;
  float m_WrittenRotation = 0;
  // The simulated pose before and after the last step, for interpolation.
  Vector2 m_PreviousPosition, m_SteppedPosition;
  float m_PreviousRotation = 0, m_SteppedRotation = 0;
  bool m_HasStepPoses = false;
};

}  // namespace platform
