/*
 * Loads the next level, or sends OnLastLevel when the final level ends and the game is not yet
 * passed.
 */
#include "game/flow/states/LoadNextLevelState.h"

#include "game/flow/StateGraphManager.h"
#include "game/progress/GameManager.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelManager.h"

namespace game {

void LoadNextLevelState::OnEnter() {
  using namespace components;
  LevelManager& levels = LevelManager::Instance();
  // With 10 levels, index 9 is the last; once GamePassed is set, it too goes on to LoadNextLevel.
  if (levels.LevelIndex() + 1 != levels.LevelCount() || GameStatus::Instance().GamePassed)
    GameManager::Instance().LoadNextLevel();
  else
    StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnLastLevel);
}

}  // namespace game
