#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform {
class Collider2D;
class Rigidbody2D;
}  // namespace platform

namespace game::components {

/// Moves the hero: a sideways push every physics step while it stands on something, aimed
/// the way the body travels. Every other part of the game pushes, spins, stops or freezes the
/// hero through here. The sign of maxSpeed is the run direction (positive: right).
class HeroPhysics : public platform::Component {
 public:
  static constexpr float NormalizedXThreshold = 0.5f;
  static constexpr float AdjustTurnTime = 0.05f;

  float maxSpeed = 2;
  bool isMoveRight = true;

  static void Describe(platform::Fields<HeroPhysics>& f);
  static HeroPhysics& Instance();

  platform::Vector2 Velocity() const;
  float MaxSpeed() const { return maxSpeed; }
  /// Half the width and height of the collider's world bounding box.
  platform::Vector2 Extents() const;
  platform::Vector2 Position() const;

  void Turn(float newMaxSpeed) { maxSpeed = newMaxSpeed; }
  /// A continuous force for the next step; a mostly sideways one also re-aims the run.
  void SendImpulse(platform::Vector2 impulse);
  void SendTorque(float impulse);
  void ResetVelocity(bool x, bool y, bool angular);
  /// true: dynamic; false: static, held in place.
  void Enable(bool enable);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void AdjustTurn();

  platform::Ref<platform::Rigidbody2D> m_Body;
  platform::Ref<platform::Collider2D> m_Collider;
  bool m_Registered = false;
};

}  // namespace game::components
