#include "game/flow/states/GameExitState.h"

namespace game {

void GameExitState::OnEnter() {}

}  // namespace game
