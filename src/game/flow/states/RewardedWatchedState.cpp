#include "game/flow/states/RewardedWatchedState.h"

namespace game {

void RewardedWatchedState::OnEnter() {}
void RewardedWatchedState::OnExit() {}

}  // namespace game
