/*
 * Shows the tutorial over a frozen game, with the HUD hidden, and undoes all three on exit.
 */
#include "game/flow/states/TutorialState.h"

#include "game/flow/StateGraphVariables.h"
#include "game/presentation/ui/TutorialController.h"
#include "game/progress/GameStatus.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace game {

void TutorialState::OnEnter() {
  StateGraphVariables::GetHUD().SetActive(false);
  // Tells GameStatus that the tutorial was shown; PlayState checks IsLevelTutorialOn there before
  // asking for it.
  components::GameStatus::Instance().ShowTutorial();
  platform::Engine::Current().SetTimeScale(0);
  components::TutorialController::Instance().GetObject().SetActive(true);
}

void TutorialState::OnExit() {
  StateGraphVariables::GetHUD().SetActive(true);
  platform::Engine::Current().SetTimeScale(1);
  components::TutorialController::Instance().GetObject().SetActive(false);
}

}  // namespace game
