/*
 * Puts the game into running play, both at first and after a pause: refreshes post-processing,
 * shows the HUD, starts the timer and sets the time scale to 1.
 */
#include "game/flow/states/PlayState.h"

#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/level_objects/camera/PostprocessingLevelVolume.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace game {

void PlayState::OnEnter() {
  using namespace components;
  PostprocessingLevelVolume::Instance().UpdateVolume();
  StateGraphVariables::GetHUD().SetActive(true);
  GameTimer::Instance().StartTimer();
  platform::Engine::Current().SetTimeScale(1);
  // The tutorial event comes last, so TutorialState hides the HUD and freezes time after they were
  // switched on here.
  if (GameStatus::Instance().IsLevelTutorialOn && LevelManager::Instance().Tutorial())
    StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnShowTutorial);
}

}  // namespace game
