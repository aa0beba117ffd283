#include "game/flow/states/LastLevelState.h"

namespace game {

void LastLevelState::OnEnter() {}
void LastLevelState::OnExit() {}

}  // namespace game
