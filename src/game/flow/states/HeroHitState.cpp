#include "game/flow/states/HeroHitState.h"

#include "game/hero/HeroEffect.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/GameStatus.h"

namespace game {

void HeroHitState::OnEnter() {
  using namespace components;
  GameStatus::Instance().IncrementDeathCount();
  SoundBank::Instance().DeadSound();
  HeroPhysics::Instance().Enable(false);
  HeroEffect::Instance().PlayDeadEffect();
}

}  // namespace game
