/*
 * Restarts by having GameManager load the current level again.
 */
#include "game/flow/states/RestartLevelState.h"

#include "game/progress/GameManager.h"

namespace game {

void RestartLevelState::OnEnter() { components::GameManager::Instance().LoadCurrentLevel(); }

}  // namespace game
