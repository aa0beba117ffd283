/*
 * Pushes hero physics inside the zone along a fixed impulse, with its sign set by the layout's
 * flip. Awake finds the layout and points the sprite the same way; each contact step then asks for
 * the sound and sends the impulse.
 */
#include "game/level_objects/zones/PushImpulseTrigger.h"

#include "game/hero/HeroPhysics.h"
#include "game/level_objects/blocks/RepeatAutoSize.h"
#include "game/level_objects/RateLimitedSound.h"
#include "game/level_objects/zones/PushLook.h"
#include "game/presentation/sound/SoundBank.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"

namespace game::components {

namespace {
// A flipped layout pushes the other way.
float Direction(const RepeatAutoSize* layout) { return layout && layout->flip ? -1.0f : 1.0f; }
}  // namespace

void PushImpulseTrigger::Describe(platform::Fields<PushImpulseTrigger>& f) {
  f.Add("impulse", &PushImpulseTrigger::impulse);
}

void PushImpulseTrigger::Awake() {
  m_RepeatAutoSize = GetObject().GetComponent<RepeatAutoSize>();
  float d = Direction(m_RepeatAutoSize.Get());
  ShowPushDirection(GetObject(), {impulse.x * d, impulse.y * d});
}

void PushImpulseTrigger::OnTriggerStay2D(platform::Collider2D& other) {
  auto* hero = other.GetObject().GetComponent<HeroPhysics>();
  if (!hero) return;
  // Requested on every contact step; the flag and the delay are what keep the sound from repeating
  // each time.
  StartRoutine(
      PlayRateLimited(m_IsTouchSoundEnabled, TouchSoundDelayMs, [](SoundBank& bank) { bank.AccelerationSound(); }));
  // The flip is read afresh on each step: an impulse of {500, 0} is sent as {-500, 0} while the
  // layout is flipped.
  float d = Direction(m_RepeatAutoSize.Get());
  hero->SendImpulse({impulse.x * d, impulse.y * d});
}

}  // namespace game::components
