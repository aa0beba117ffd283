/*
 * Handles a hero's death: counts it, plays its sound and effect, and stops the hero's physics. If
 * the rewarded system exists and wants its message shown, the graph is also sent to the rewarded
 * offer.
 */
#include "game/flow/states/HeroHitState.h"

#include "game/ads/RewardedSystem.h"
#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroEffect.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"

namespace game {

void HeroHitState::OnEnter() {
  using namespace components;
  GameStatus::Instance().IncrementDeathCount();
  SoundBank::Instance().DeadSound();
  HeroPhysics::Instance().Enable(false);
  HeroEffect::Instance().PlayDeadEffect();
  // The system is created in StartPlayState, so its existence is checked before its flag is read.
  if (Singleton<RewardedSystem>::Instantiated() && RewardedSystem::Instance().ShouldShowMessage) {
    RewardedSystem::Instance().ShowRewarded();
    StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnRiseRewarded);
  }
}

}  // namespace game
