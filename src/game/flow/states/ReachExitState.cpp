#include "game/flow/states/ReachExitState.h"

namespace game {

void ReachExitState::OnEnter() {}

}  // namespace game
