#include "game/flow/states/RestartLevelState.h"

namespace game {

void RestartLevelState::OnEnter() {}

}  // namespace game
