/*
 * Marks the game as passed and shows the last level panel, which stays up until the state is left.
 */
#include "game/flow/states/LastLevelState.h"

#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameStatus.h"
#include "platform/core/SceneObject.h"

namespace game {

void LastLevelState::OnEnter() {
  components::GameStatus::Instance().PassGame();
  StateGraphVariables::GetLastLevelPanel().SetActive(true);
}

void LastLevelState::OnExit() { StateGraphVariables::GetLastLevelPanel().SetActive(false); }

}  // namespace game
