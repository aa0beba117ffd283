#include "game/flow/states/RestartButtonState.h"

namespace game {

void RestartButtonState::OnEnter() {}

}  // namespace game
