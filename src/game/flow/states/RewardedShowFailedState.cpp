#include "game/flow/states/RewardedShowFailedState.h"

namespace game {

void RewardedShowFailedState::OnEnter() {}
void RewardedShowFailedState::OnExit() {}

}  // namespace game
