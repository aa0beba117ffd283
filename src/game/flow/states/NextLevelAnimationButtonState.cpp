#include "game/flow/states/NextLevelAnimationButtonState.h"

namespace game {

void NextLevelAnimationButtonState::OnEnter() {}

}  // namespace game
