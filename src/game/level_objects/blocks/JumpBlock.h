#pragma once
#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collision2D.h"

namespace game::components {

class HeroPhysics;

/// A block that launches the hero: up when touched on its top or bottom, against the run
/// direction when touched on a side. Every touch plays the push sound, at most once per
/// TouchSoundDelayMs of real time.
class JumpBlock : public platform::Component {
 public:
  static constexpr float NormalXMin = 0.7f;
  static constexpr float NormalYMin = 0.7f;
  static constexpr int TouchSoundDelayMs = 320;

  platform::Vector2 impulse{10000, 10000};

  static void Describe(platform::Fields<JumpBlock>& f);

  static bool IsJumpNormal(platform::Vector2 normal);
  /// The launch for a contact normal (pointing from the hero toward the block).
  virtual void SendImpulse(HeroPhysics& hero, platform::Vector2 normal);
  float GetImpulseY(const HeroPhysics& hero, bool xInRange) const;
  void PlayTouchSound();
  bool IsTouchSoundEnabled() const { return m_IsTouchSoundEnabled; }

  void OnCollisionEnter2D(const platform::Collision2D& collision) override;

 private:

  bool m_IsTouchSoundEnabled = true;
};

}  // namespace game::components
