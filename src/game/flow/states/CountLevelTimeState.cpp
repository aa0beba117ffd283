/*
 * Starts the time count animation on the level end screen with LifeTime, the same time the score
 * uses.
 */
#include "game/flow/states/CountLevelTimeState.h"

#include "game/presentation/ui/LevelEndController.h"
#include "game/progress/GameStatus.h"

namespace game {

void CountLevelTimeState::OnEnter() {
  components::LevelEndController::Instance().StartTimeCountAnimation(components::GameStatus::Instance().LifeTime());
}

}  // namespace game
