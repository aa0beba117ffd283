/*
 * Loads the current level once the start animation is done.
 */
#include "game/flow/states/StartGameAnimDoneState.h"

#include "game/progress/GameManager.h"

namespace game {

void StartGameAnimDoneState::OnEnter() { components::GameManager::Instance().LoadCurrentLevel(); }

}  // namespace game
