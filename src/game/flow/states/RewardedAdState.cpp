#include "game/flow/states/RewardedAdState.h"

namespace game {

void RewardedAdState::OnEnter() {}

}  // namespace game
