#include "game/flow/states/LevelEndMenuTransitionDoneState.h"

namespace game {

void LevelEndMenuTransitionDoneState::OnEnter() {}

}  // namespace game
