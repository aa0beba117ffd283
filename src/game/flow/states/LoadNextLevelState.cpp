#include "game/flow/states/LoadNextLevelState.h"

namespace game {

void LoadNextLevelState::OnEnter() {}

}  // namespace game
