/*
 * Starts the death count animation on the level end screen with the deaths held by GameStatus.
 */
#include "game/flow/states/CountLevelDeathsState.h"

#include "game/presentation/ui/LevelEndController.h"
#include "game/progress/GameStatus.h"

namespace game {

void CountLevelDeathsState::OnEnter() {
  components::LevelEndController::Instance().StartDeathCountAnimation(components::GameStatus::Instance().DeathCount);
}

}  // namespace game
