/*
 * Begins a respawn: time runs again, the hero and any lava go back to their checkpoints, and jump
 * power and the hero's tile are reset.
 */
#include "game/flow/states/SpawnStartState.h"

#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroEffect.h"
#include "game/hero/HeroJump.h"
#include "game/level_objects/lava/LavaCheckpoint.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"

namespace game {

void SpawnStartState::OnEnter() {
  using namespace components;
  platform::Engine::Current().SetTimeScale(1);
  HeroCheckpoint::Instance().TeleportToSpawn();
  // A level without lava has nothing to move back.
  if (Singleton<LavaCheckpoint>::Instantiated()) LavaCheckpoint::Instance().TeleportToCheckpoint();
  HeroJump::Instance().ResetPowerTime();
  HeroEffect::Instance().ResetTile();
  // Unlike StartPlayState, this leaves the death count alone, so deaths add up across respawns.
  GameStatus::Instance().Spawn();
}

}  // namespace game
