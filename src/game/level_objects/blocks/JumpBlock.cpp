/*
 * Turns a collision with the hero into a launch. The first contact with a usable normal is handed
 * to the virtual SendImpulse, which a derived block can replace while keeping the collision
 * handling and the sound.
 */
#include "game/level_objects/blocks/JumpBlock.h"

#include <cmath>

#include "game/hero/HeroPhysics.h"
#include "game/level_objects/RateLimitedSound.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/utils/Maths.h"
#include "platform/core/SceneObject.h"

namespace game::components {

void JumpBlock::Describe(platform::Fields<JumpBlock>& f) { f.Add("impulse", &JumpBlock::impulse); }

bool JumpBlock::IsJumpNormal(platform::Vector2 normal) {
  // A unit normal at 45 degrees has both components near 0.707, so every unit normal passes and
  // only shorter ones fail.
  return std::fabs(normal.x) >= NormalXMin || std::fabs(normal.y) >= NormalYMin;
}

void JumpBlock::OnCollisionEnter2D(const platform::Collision2D& collision) {
  platform::SceneObject* other = collision.Object();
  HeroPhysics* hero = other ? other->GetComponent<HeroPhysics>() : nullptr;
  if (!hero) return;
  PlayTouchSound();
  platform::Vector2 normal;
  for (const auto& contact : collision.Contacts())
    if (IsJumpNormal(contact.normal)) {
      normal = contact.normal;
      break;
    }
  if (normal.SqrMagnitude() >= 1e-10f) SendImpulse(*hero, normal);
}

void JumpBlock::SendImpulse(HeroPhysics& hero, platform::Vector2 normal) {
  platform::Vector2 push;
  // The side test comes first, so a 45 degree contact counts as a side hit.
  if (std::fabs(normal.x) >= NormalXMin) {
    push = {impulse.x * -static_cast<float>(utils::Maths::Sign(hero.maxSpeed)), GetImpulseY(hero, true)};
  } else if (std::fabs(normal.y) >= NormalYMin) {
    push = {0, GetImpulseY(hero, false)};
  } else {
    push = {0, 0};
  }
  hero.SendImpulse(push);
}

float JumpBlock::GetImpulseY(const HeroPhysics& hero, bool xInRange) const {
  if (!xInRange) return impulse.y;
  platform::Vector2 v = hero.Velocity();
  float length = v.Magnitude();
  // Scales the lift by the vertical part of the velocity: (3, 4) gives 0.8, or 8000 with the
  // default impulse. The length check avoids dividing by zero for a resting hero.
  float share = length > 0.00001f ? v.y / length : 0;
  return share * impulse.y;
}

void JumpBlock::PlayTouchSound() {
  StartRoutine(PlayRateLimited(m_IsTouchSoundEnabled, TouchSoundDelayMs, [](SoundBank& bank) { bank.PushSound(); }));
}

}  // namespace game::components
