#include "game/flow/states/MainMenuStartState.h"

namespace game {

void MainMenuStartState::OnEnter() {}

}  // namespace game
