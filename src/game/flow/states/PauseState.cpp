#include "game/flow/states/PauseState.h"

namespace game {

void PauseState::OnEnter() {}
void PauseState::OnExit() {}

}  // namespace game
