#include "game/flow/states/RestartButtonState.h"

#include "game/hero/HeroEffect.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/sound/SoundBank.h"

namespace game {

void RestartButtonState::OnEnter() {
  using namespace components;
  SoundBank::Instance().DeadSound();
  HeroPhysics::Instance().Enable(false);
  HeroEffect::Instance().PlayDeadEffect();
}

}  // namespace game
