/*
 * Starts the break from ads through GameStatus, then reports it if an analytics client exists;
 * without one the break still applies.
 */
#include "game/flow/states/DonationGivenState.h"

#include "game/analytics/GameAnalyticsClient.h"
#include "game/progress/GameStatus.h"

namespace game {

void DonationGivenState::OnEnter() {
  components::GameStatus::Instance().DisableAds();
  if (auto* client = components::GameAnalyticsClient::InstanceOrNull()) client->DisableAdsEvent();
}

}  // namespace game
