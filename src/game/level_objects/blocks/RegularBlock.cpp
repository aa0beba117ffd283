/*
 * Answers a hero collision with a routine that sounds, pushes at once and applies the spin after a
 * short wait. Contacts are searched for the first mostly horizontal normal, and without one the
 * routine ends after the sound.
 */
#include "game/level_objects/blocks/RegularBlock.h"

#include <cmath>


#include "game/hero/HeroPhysics.h"
#include "game/level_objects/RateLimitedSound.h"
#include "game/presentation/sound/SoundBank.h"
#include "platform/async/Wait.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace game::components {

void RegularBlock::Describe(platform::Fields<RegularBlock>& f) { f.Add("impulseBase", &RegularBlock::impulseBase); }

void RegularBlock::OnCollisionEnter2D(const platform::Collision2D& collision) { StartRoutine(Bounce(collision)); }

// Takes the collision by value so that it lives in the coroutine's frame, which outlasts the
// callback; `side` points into it.
platform::Routine RegularBlock::Bounce(platform::Collision2D collision) {
  platform::SceneObject* other = collision.Object();
  HeroPhysics* found = other ? other->GetComponent<HeroPhysics>() : nullptr;
  if (!found) co_return;
  platform::Ref<HeroPhysics> hero(found);
  PlayTouchSound();
  const platform::ContactPoint2D* side = nullptr;
  for (const auto& contact : collision.Contacts())
    if (std::fabs(contact.normal.x) > NormalXMin) {
      side = &contact;
      break;
    }
  if (!side) co_return;  // top and bottom contacts only sound
  // The block to the hero's right throws it left: it spins counter-clockwise then.
  bool turnRight = side->normal.x < 0;
  SendImpulse(*hero);
  co_await platform::RealSeconds(TorqueDelay / 1000.0);
  // The hero may be gone after the wait, so the reference is tested again.
  if (hero) SendTorque(turnRight, *hero);
}

void RegularBlock::SendImpulse(HeroPhysics& hero) {
  platform::Vector2 v = hero.Velocity();
  // With the default base, a velocity of (2, 1) gives a push of (-20000, 300).
  hero.SendImpulse({v.x * impulseBase.x, v.y * impulseBase.y});
}

void RegularBlock::SendTorque(bool turnRight, HeroPhysics& hero) { hero.SendTorque(turnRight ? -Torque : Torque); }

void RegularBlock::PlayTouchSound() {
  StartRoutine(PlayRateLimited(m_IsTouchSoundEnabled, TouchSoundDelayMs, [](SoundBank& bank) { bank.TouchSound(); }));
}

}  // namespace game::components
