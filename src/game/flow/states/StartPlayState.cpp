/*
 * Hands control to the player after the opening: shows the hero, destroys the opening timeline,
 * and turns on physics, time and any lava.
 */
#include "game/flow/states/StartPlayState.h"

#include "game/ads/RewardedSystem.h"
#include "game/hero/HeroPhysics.h"
#include "game/hero/HeroVisibility.h"
#include "game/level_objects/camera/LevelStartTimeline.h"
#include "game/level_objects/lava/LavaLift.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"

namespace game {

void StartPlayState::OnEnter() {
  using namespace components;
  // HeroHitState makes its rewarded offer just when this system exists.
  Singleton<RewardedSystem>::Instantiate();
  HeroVisibility::Instance().Visible(true);
  Singleton<LevelStartTimeline>::Destroy();
  HeroPhysics::Instance().Enable(true);
  platform::Engine::Current().SetTimeScale(1);
  GameStatus& status = GameStatus::Instance();
  // The death count starts afresh here, once per level start rather than per respawn.
  status.ResetDeathCount();
  status.StartLevel();
  status.Spawn();
  if (Singleton<LavaLift>::Instantiated()) LavaLift::Instance().Enable(true);
}

}  // namespace game
