/*
 * Shows the ad error panel while the state lasts and hides it on exit.
 */
#include "game/flow/states/RewardedShowFailedState.h"

#include "game/flow/StateGraphVariables.h"
#include "platform/core/SceneObject.h"

namespace game {

void RewardedShowFailedState::OnEnter() { StateGraphVariables::GetAdErrorPanel().SetActive(true); }
void RewardedShowFailedState::OnExit() { StateGraphVariables::GetAdErrorPanel().SetActive(false); }

}  // namespace game
