#include "game/flow/states/LastLevelState.h"

#include "game/progress/GameStatus.h"

namespace game {

void LastLevelState::OnEnter() { components::GameStatus::Instance().PassGame(); }

void LastLevelState::OnExit() {}

}  // namespace game
