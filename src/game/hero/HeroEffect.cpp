/*
 * Pairs each hero event with its particles and, for spawn, death and impulse, an animator trigger.
 * Awake caches the animator and the renderers, so it must run before the play methods that use
 * them. The exit differs from the rest: PlayFinishEffect starts a routine that plays, clears the
 * trail, waits and then hides the cached renderers.
 */
#include "game/hero/HeroEffect.h"

#include "game/progress/Singleton.h"
#include "game/utils/Enumerables.h"
#include "platform/async/Wait.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

namespace game::components {

// The names are constexpr, so they are ready when these hashes are computed during static
// initialisation; each play then passes an integer.
const int32_t HeroEffect::ForwardImpulseTrigger = platform::Animator::StringToHash(ForwardImpulseTriggerVariable);
const int32_t HeroEffect::DeadTrigger = platform::Animator::StringToHash(DeadTriggerVariable);
const int32_t HeroEffect::SpawnTrigger = platform::Animator::StringToHash(SpawnTriggerVariable);

void HeroEffect::Describe(platform::Fields<HeroEffect>& f) {
  f.Add("impulseParticle", &HeroEffect::impulseParticle)
      .Add("deathParticle", &HeroEffect::deathParticle)
      .Add("startParticle", &HeroEffect::startParticle)
      .Add("finishParticle", &HeroEffect::finishParticle)
      .Add("jumpParticle", &HeroEffect::jumpParticle);
}

HeroEffect& HeroEffect::Instance() { return Singleton<HeroEffect>::Instance(); }

void HeroEffect::Awake() {
  if (!Singleton<HeroEffect>::Register(this, false)) return;
  m_Animator = GetObject().GetComponent<platform::Animator>();
  // The object's own renderer comes up again in the children's list. The duplicate is harmless,
  // since FinishEffect just switches it off twice.
  if (auto* own = GetObject().GetComponent<platform::Renderer>()) m_Renderers.emplace_back(own);
  for (auto* r : GetObject().GetComponentsInChildren<platform::Renderer>()) m_Renderers.emplace_back(r);
}

void HeroEffect::PlaySpawnEffect() {
  startParticle->Play();
  m_Animator->SetTrigger(SpawnTrigger);
}

void HeroEffect::PlayDeadEffect() {
  deathParticle->Play();
  m_Animator->SetTrigger(DeadTrigger);
}

void HeroEffect::PlayImpulseEffect() {
  impulseParticle->Play();
  m_Animator->SetTrigger(ForwardImpulseTrigger);
}

void HeroEffect::PlayJumpEffect() {
  // Unlike the other particles, which must be assigned before their method is called, this one may
  // be left empty.
  if (jumpParticle) jumpParticle->Play();
}

void HeroEffect::PlayFinishEffect() { StartRoutine(FinishEffect()); }

void HeroEffect::ResetTile() {
  if (auto* trail = GetObject().GetComponentInChildren<platform::TrailRenderer>()) trail->Clear();
}

platform::Routine HeroEffect::FinishEffect() {
  finishParticle->Play();
  ResetTile();
  co_await platform::RealSeconds(0.1);
  // Looked up again after the wait, so no raw trail pointer is held across the suspension.
  if (auto* trail = GetObject().GetComponentInChildren<platform::TrailRenderer>()) trail->SetEnabled(false);
  utils::Enumerables::OnEach(m_Renderers, [](platform::Ref<platform::Renderer>& r) {
    if (r) r->SetEnabled(false);
  });
}

}  // namespace game::components
