/*
 * Ends a respawn by giving the hero its physics back and playing the spawn sound.
 */
#include "game/flow/states/SpawnFinishState.h"

#include "game/hero/HeroPhysics.h"
#include "game/presentation/sound/SoundBank.h"

namespace game {

void SpawnFinishState::OnEnter() {
  components::HeroPhysics::Instance().Enable(true);
  components::SoundBank::Instance().SpawnSound();
}

}  // namespace game
