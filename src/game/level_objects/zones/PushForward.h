#pragma once
#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace game::components {

/// A zone that pushes the hero on every physics step it is inside, the way the zone faces:
/// a zone mirrored left-right pushes the other way. Plays the acceleration sound at most once
/// per TouchSoundDelayMs of real time.
class PushForward : public platform::Component {
 public:
  static constexpr int TouchSoundDelayMs = 1000;

  platform::Vector2 impulse{1000, 0};

  static void Describe(platform::Fields<PushForward>& f);

  int ImpulseDirection() const { return m_ImpulseDirection; }
  bool IsTouchSoundEnabled() const { return m_IsTouchSoundEnabled; }

  void Awake() override;
  void OnTriggerStay2D(platform::Collider2D& other) override;

 private:

  int m_ImpulseDirection = 1;
  bool m_IsTouchSoundEnabled = true;
};

}  // namespace game::components
