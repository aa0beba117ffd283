#include "game/flow/states/LevelEndAdState.h"

namespace game {

void LevelEndAdState::OnEnter() {}
void LevelEndAdState::OnExit() {}

}  // namespace game
