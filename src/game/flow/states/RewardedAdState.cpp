#include "game/flow/states/RewardedAdState.h"

#include "game/ads/AdMob.h"
#include "game/flow/StateGraphManager.h"

namespace game {

void RewardedAdState::OnEnter() {
  using namespace components;
  AdMob* ads = AdMob::InstanceOrNull();
  if (ads && ads->CanShowRewarded()) {
    ads->ShowRewarded();
    return;
  }
  // Nothing to show: without a result the frozen game would wait for one for good.
  StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnAdFailedToShow);
}

}  // namespace game
