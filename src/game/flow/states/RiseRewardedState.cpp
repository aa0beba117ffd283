#include "game/flow/states/RiseRewardedState.h"

namespace game {

void RiseRewardedState::OnEnter() {}
void RiseRewardedState::OnExit() {}

}  // namespace game
