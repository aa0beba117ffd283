/*
 * Builds the level for the index held by the state graph, then readies the hero and camera for the
 * opening. The hero is kept hidden and without physics until StartPlayState turns both back on.
 * The work is a coroutine, with the opening animation put off by one frame.
 */
#include "game/flow/states/BuildLevelState.h"

#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/states/LevelEndAdState.h"
#include "game/hero/HeroPhysics.h"
#include "game/hero/HeroSkin.h"
#include "game/hero/HeroVisibility.h"
#include "game/level_objects/camera/CameraFollow.h"
#include "game/level_objects/camera/CameraVelocityScale.h"
#include "game/level_objects/camera/LevelStartTimeline.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelManager.h"
#include "platform/async/Wait.h"

namespace game {
namespace {

// Order decides when both apply: a rewarded run during an ad break still gets the Rewarded skin,
// not the Donated one.
HeroSkins ChosenSkin() {
  if (components::GameStatus::Instance().Mode == GameMode::Rewarded) return HeroSkins::Rewarded;
  if (LevelEndAdState::IsAdsDisable()) return HeroSkins::Donated;
  return HeroSkins::Regular;
}

}  // namespace

platform::Routine BuildLevelState::OnEnterCoroutine() {
  using namespace components;
  int level = StateGraphManager::Instance().GetLevelIdx();
  LevelManager::Instance().BuildLevel(level);
  HeroSkin::Instance().ChangeSkin(ChosenSkin());
  HeroPhysics::Instance().Enable(false);
  HeroVisibility::Instance().Visible(false);
  // Reported as soon as the level is built, with the name it has just published.
  if (GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull()) {
    const analytics::CurrentLevel built = analytics::GetCurrentLevel();
    client->LoadLevelEvent(built.name, built.idx, analytics::IsLevelRepeat());
  }
  CameraVelocityScale::Instance().Enable(true);
  CameraFollow& camera = CameraFollow::Instance();
  camera.TurnLevelBounds();
  camera.StartFollow();
  // What follows runs a frame later, after the level is built and the camera has been told to
  // follow, so the opening moves to the hero with both already under way.
  co_await platform::NextFrame();
  LevelStartTimeline& opening = LevelStartTimeline::Instance();
  opening.MoveToHeroPosition();
  opening.RunLevelStartAnimation();
}

}  // namespace game
