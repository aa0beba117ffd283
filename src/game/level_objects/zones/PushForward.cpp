#include "game/level_objects/zones/PushForward.h"

#include "game/hero/HeroPhysics.h"
#include "game/level_objects/RateLimitedSound.h"
#include "game/level_objects/zones/PushLook.h"
#include "game/presentation/sound/SoundBank.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"

namespace game::components {

void PushForward::Describe(platform::Fields<PushForward>& f) { f.Add("impulse", &PushForward::impulse); }

void PushForward::Awake() {
  // Half a turn about the vertical axis shows in the plane as a left-right mirror; mirrored
  // on both axes it is half a turn in the plane, which keeps the direction.
  platform::Vector3 scale = GetTransform().LossyScale();
  m_ImpulseDirection = scale.x < 0 && scale.y >= 0 ? -1 : 1;
  float d = static_cast<float>(m_ImpulseDirection);
  ShowPushDirection(GetObject(), {impulse.x * d, impulse.y * d});
}

void PushForward::OnTriggerStay2D(platform::Collider2D& other) {
  auto* hero = other.GetObject().GetComponent<HeroPhysics>();
  if (!hero || hero != &HeroPhysics::Instance()) return;
  StartRoutine(
      PlayRateLimited(m_IsTouchSoundEnabled, TouchSoundDelayMs, [](SoundBank& bank) { bank.AccelerationSound(); }));
  float d = static_cast<float>(m_ImpulseDirection);
  hero->SendImpulse({impulse.x * d, impulse.y * d});
}

}  // namespace game::components
