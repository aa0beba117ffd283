#include "game/flow/states/RewardedShowFailedState.h"

#include "game/ads/AdMob.h"
#include "game/ads/AdPanels.h"
#include "game/flow/StateGraphVariables.h"
#include "platform/core/SceneObject.h"

namespace game {
namespace {

// An ad the player left before its end did show: saying it could not be shown would be wrong.
bool Skipped() {
  const components::AdMob* ads = components::AdMob::InstanceOrNull();
  return ads && ads->LastRewardedResult() == components::AdMob::RewardedResult::Skipped &&
         AdPanels::Find(AdPanels::NoRewardPanel);
}

}  // namespace

void RewardedShowFailedState::OnEnter() {
  if (Skipped()) AdPanels::Show(AdPanels::NoRewardPanel, true);
  else StateGraphVariables::GetAdErrorPanel().SetActive(true);
}

void RewardedShowFailedState::OnExit() {
  StateGraphVariables::GetAdErrorPanel().SetActive(false);
  AdPanels::Show(AdPanels::NoRewardPanel, false);
}

}  // namespace game
