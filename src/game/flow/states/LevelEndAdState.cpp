/*
 * Chooses what follows a finished level: an interstitial, the no-connection panel, the offer of a
 * break from ads, or nothing. OnEnter tries the checks in that order and acts on the first that
 * passes, so at most one applies per visit. The checks compare GameTimer's in-game seconds with
 * the Last... times in GameStatus, where 0 stands for "not yet". When nothing is due,
 * OnDonateAdSkip is raised so that the graph can move on.
 */
#include "game/flow/states/LevelEndAdState.h"

#include <algorithm>

#include "game/ads/AdMob.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/ads/InternetConnection.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "platform/core/SceneObject.h"

namespace game {
namespace {

using namespace components;

float Now() { return GameTimer::Instance().GetSecondsInGame(); }

void SendShowEvent(const analytics::CurrentLevel& level, bool repeat) {
  // Without an analytics client the event is dropped.
  if (GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull())
    client->ShowInterstitialEvent(level.name, level.idx, repeat);
}

}  // namespace

// With a break taken at 100 s and a duration of 300 s, this holds until just before 400 s. Without
// an AdMob instance it is false.
bool LevelEndAdState::IsAdsDisable() {
  const GameStatus& status = GameStatus::Instance();
  const AdMob* ads = AdMob::InstanceOrNull();
  return ads && status.LastDisableAdsTime != 0 && Now() < status.LastDisableAdsTime + ads->DisableAdsDuration();
}

bool LevelEndAdState::ShouldShowInterstitial() {
  const AdMob* ads = AdMob::InstanceOrNull();
  if (!ads || !ads->CanShowInterstitial()) return false;
  if (IsAdsDisable()) return false;
  const GameStatus& status = GameStatus::Instance();
  // With no ad seen yet there is nothing to space from; the sum below would otherwise hold the
  // first one back for a whole interval.
  if (status.LastRewardedTime == 0 && status.LastInterstitialTime == 0) return true;
  // The later of the two ads counts: rewarded at 200 s, interstitial at 120 s and an interval of
  // 90 s allow the next from 290 s.
  return Now() >= std::max(status.LastRewardedTime, status.LastInterstitialTime) + ads->InterstitialTimeInterval();
}

bool LevelEndAdState::ShouldShowInternetLostPanel() {
  if (InternetConnection::Connected()) return false;
  const GameStatus& status = GameStatus::Instance();
  if (status.LastInternetLostMessageTime == 0) return true;
  const AdMob* ads = AdMob::InstanceOrNull();
  // The message shares the interstitials' spacing, or 60 s when there is no AdMob instance.
  const float interval = ads ? ads->InterstitialTimeInterval() : 60;
  return Now() >= status.LastInternetLostMessageTime + interval;
}

bool LevelEndAdState::ShouldShowDisableAdsPanel() {
  if (!AdMob::RewardedReady()) return false;
  const GameStatus& status = GameStatus::Instance();
  if (status.LastDisableAdsMessageTime == 0) return true;
  if (IsAdsDisable()) return false;
  return Now() >= status.LastDisableAdsMessageTime + AdMob::Instance().DisableAdsSecondsInterval();
}

void LevelEndAdState::SendInterstitialShowEvent() { SendShowEvent(analytics::GetCurrentLevel(), analytics::IsLevelRepeat()); }

void LevelEndAdState::OnEnter() {
  GameStatus& status = GameStatus::Instance();
  const LevelManager& level = LevelManager::Instance();
  auto& graph = StateGraphManager::Instance();
  // With TutorialLevels at 3, index 2 still skips and index 3 is the first to reach the checks.
  if (level.LevelIndex() < level.TutorialLevels()) {
    graph.TriggerGraphEvent(StateGraphVariables::Events::OnDonateAdSkip);
  } else if (ShouldShowInterstitial()) {
    // Reported once it was on screen: a show that fails is no show. The level is read now,
    // as the ad is asked for.
    AdMob::Instance().ShowInterstitial(
        [level = analytics::GetCurrentLevel(), repeat = analytics::IsLevelRepeat()] { SendShowEvent(level, repeat); });
    status.InterstitialShowed();
  } else if (ShouldShowInternetLostPanel()) {
    StateGraphVariables::GetNoInternetPanel().SetActive(true);
    status.InternetLostShowed();
  } else if (ShouldShowDisableAdsPanel()) {
    StateGraphVariables::GetDisableAdPanel().SetActive(true);
    status.ShowDisableAdsMessage();
  } else {
    graph.TriggerGraphEvent(StateGraphVariables::Events::OnDonateAdSkip);
  }
}

// Runs whichever branch was taken, so the panel may already be off.
void LevelEndAdState::OnExit() { StateGraphVariables::GetDisableAdPanel().SetActive(false); }

}  // namespace game
