/*
 * Puts the current level's name on the HUD whenever this state is entered.
 */
#include "game/flow/states/ShowHudState.h"

#include "game/presentation/ui/HudController.h"
#include "game/progress/LevelManager.h"

namespace game {

void ShowHudState::OnEnter() {
  components::HudController::Instance().SetLevelName(components::LevelManager::Instance().LevelName());
}

}  // namespace game
