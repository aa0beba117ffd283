/*
 * Puts the current level's name on the intro screen when the intro state is entered.
 */
#include "game/flow/states/StartLevelIntroState.h"

#include "game/presentation/ui/LevelIntroController.h"
#include "game/progress/LevelManager.h"

namespace game {

void StartLevelIntroState::OnEnter() {
  components::LevelIntroController::Instance().SetLevelName(components::LevelManager::Instance().LevelName());
}

}  // namespace game
