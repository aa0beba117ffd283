/*
 * Stops the hero on entry and holds back its forward impulse during contact, each behind its own
 * setting. Both trigger handlers go through IsHero, which compares the collider's object with the
 * cached hero and looks the hero up again while none is cached.
 */
#include "game/level_objects/zones/SpeedResetTrigger.h"

#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/utils/Tag.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"

namespace game::components {

void SpeedResetTrigger::Describe(platform::Fields<SpeedResetTrigger>& f) {
  f.Add("resetVelocity", &SpeedResetTrigger::resetVelocity)
      .Add("disableForwardImpulse", &SpeedResetTrigger::disableForwardImpulse);
}

void SpeedResetTrigger::Awake() { FindHero(); }

void SpeedResetTrigger::FindHero() {
  m_Hero = platform::Engine::Current().FindWithTag(ToString(Tag::Hero));
  // All three references are set together, so the cached components belong to the cached object,
  // or are null when no hero is found or it lacks them.
  m_HeroPhysics = m_Hero ? m_Hero->GetComponent<HeroPhysics>() : nullptr;
  m_HeroJump = m_Hero ? m_Hero->GetComponent<HeroJump>() : nullptr;
}

bool SpeedResetTrigger::IsHero(const platform::Collider2D& other) {
  if (!m_Hero) FindHero();
  return m_Hero && &other.GetObject() == m_Hero.Get();
}

void SpeedResetTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
  if (!IsHero(other)) return;
  if (resetVelocity && m_HeroPhysics) m_HeroPhysics->ResetVelocity(true, true, true);
  if (disableForwardImpulse && m_HeroJump) m_HeroJump->SetForwardImpulsePossible(false);
}

void SpeedResetTrigger::OnTriggerStay2D(platform::Collider2D& other) {
  if (!IsHero(other)) return;
  // Repeated on each contact step, so an impulse given back while the hero is still inside is
  // taken away again.
  if (disableForwardImpulse && m_HeroJump) m_HeroJump->SetForwardImpulsePossible(false);
}

}  // namespace game::components
