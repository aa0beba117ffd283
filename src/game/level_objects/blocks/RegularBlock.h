#pragma once
#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collision2D.h"

namespace game::components {

class HeroPhysics;

/// A block that bounces the hero back from its sides: the hero's velocity turned into a push
/// the other way and, a moment later, a spin the way it now runs. Every touch plays the
/// touch sound, at most once per TouchSoundDelayMs of real time.
class RegularBlock : public platform::Component {
 public:
  static constexpr float NormalXMin = 0.9f;
  static constexpr int TorqueDelay = 50;
  static constexpr int TouchSoundDelayMs = 350;
  static constexpr float Torque = 3000;

  platform::Vector2 impulseBase{-10000, 300};

  static void Describe(platform::Fields<RegularBlock>& f);

  void SendImpulse(HeroPhysics& hero);
  void SendTorque(bool turnRight, HeroPhysics& hero);
  void PlayTouchSound();
  bool IsTouchSoundEnabled() const { return m_IsTouchSoundEnabled; }

  void OnCollisionEnter2D(const platform::Collision2D& collision) override;

 private:
  platform::Routine Bounce(platform::Collision2D collision);

  bool m_IsTouchSoundEnabled = true;
};

}  // namespace game::components
