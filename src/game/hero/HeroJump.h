#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace game::components {

class HeroEffect;

/// Turns each tap into a jump (standing, or just above a floor) or into the one forward
/// impulse of a flight, whose power grows with the time spent in the air. A jump from the
/// ground needs the hero to have left the ground since the last one (or TakeOffSteps physics
/// steps to have passed, for a jump that a ceiling kept down): taps that come together give
/// one jump, not jump forces added up.
class HeroJump : public platform::Component {
 public:
  static constexpr uint64_t TakeOffSteps = 5;

  float jumpPower = 10000;
  float startPowerTime = 0.1f;
  float maxPowerTime = 0.4f;
  float forwardImpulseMultiplier = 2;
  float maxJumpHeight = 0.3f;
  platform::Vector2 forwardImpulseBase{10000, 0};

  static void Describe(platform::Fields<HeroJump>& f);
  static HeroJump& Instance();

  /// The power timer as a share of its full value, 0 to 1.
  float ImpulsePower() const;
  float MaxPower() const { return maxPowerTime; }
  float PowerTime() const { return m_PowerTime; }
  bool ForwardImpulsePossible() const { return m_ForwardImpulsePossible; }
  void SetForwardImpulsePossible(bool possible) { m_ForwardImpulsePossible = possible; }

  /// The tap; the state graph calls it.
  void OnPlayerInput();
  void ResetPowerTime() { m_PowerTime = startPowerTime; }
  void Jump();
  void ForwardImpulse();

  void Awake() override;
  void FixedUpdate() override;

 private:
  platform::Vector2 m_JumpImpulse;
  platform::Ref<HeroEffect> m_HeroEffect;
  float m_PowerTime = 0;
  bool m_ForwardImpulsePossible = false;
  bool m_Registered = false;
  bool m_AwaitingTakeOff = false;
  uint64_t m_JumpStep = ~0ull;  // the physics step of the last jump
};

}  // namespace game::components
