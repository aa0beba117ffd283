#include "game/flow/states/RestartButtonState.h"

#include "game/hero/HeroEffect.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/sound/SoundBank.h"
#include "platform/core/Engine.h"

namespace game {

void RestartButtonState::OnEnter() {
  using namespace components;
  // From the pause panel time stands still, and the death animation that leads to the
  // restart would never end.
  platform::Engine::Current().SetTimeScale(1);
  SoundBank::Instance().DeadSound();
  HeroPhysics::Instance().Enable(false);
  HeroEffect::Instance().PlayDeadEffect();
}

}  // namespace game
