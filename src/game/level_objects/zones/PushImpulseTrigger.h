#pragma once
#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace game::components {

class RepeatAutoSize;

/// A zone that pushes anything carrying HeroPhysics on every physics step it is inside; the
/// push changes sign when the zone's layout is flipped. Sounds as PushForward does.
class PushImpulseTrigger : public platform::Component {
 public:
  static constexpr int TouchSoundDelayMs = 1000;

  platform::Vector2 impulse{0, 0};

  static void Describe(platform::Fields<PushImpulseTrigger>& f);

  bool IsTouchSoundEnabled() const { return m_IsTouchSoundEnabled; }

  void Awake() override;
  void OnTriggerStay2D(platform::Collider2D& other) override;

 private:
  platform::Ref<RepeatAutoSize> m_RepeatAutoSize;
  bool m_IsTouchSoundEnabled = true;
};

}  // namespace game::components
