/*
 * Switches the game to rewarded mode, which BuildLevelState reads for the skin and ReachExitState
 * resets.
 */
#include "game/flow/states/RewardedWatchedState.h"

#include "game/progress/GameStatus.h"

namespace game {

void RewardedWatchedState::OnEnter() { components::GameStatus::Instance().Mode = GameMode::Rewarded; }
void RewardedWatchedState::OnExit() {}

}  // namespace game
