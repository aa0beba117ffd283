#include "game/flow/states/RewardedAdState.h"

#include "game/ads/AdMob.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"
#include "platform/core/SceneObject.h"
#include "game/flow/StateGraphManager.h"

namespace game {
namespace {

// The settings panel may be missing from a scene: then it is not showing.
bool SettingsShowing() {
  try {
    return StateGraphVariables::GetSettingsPanel().ActiveSelf();
  } catch (const std::exception&) {
    return false;
  }
}

void SendTakeRewardedEvent() {
  using namespace components;
  GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull();
  if (!client) return;
  const analytics::CurrentLevel level = analytics::GetCurrentLevel();
  const float levelTime = Singleton<GameStatus>::Instantiated() ? GameStatus::Instance().LevelTime() : 0.0f;
  client->TakeRewardedEvent(level.name, level.idx, levelTime, SettingsShowing());
}

}  // namespace

void RewardedAdState::OnEnter() {
  using namespace components;
  if (AdMob::RewardedReady()) {
    AdMob::Instance().ShowRewarded();
    SendTakeRewardedEvent();
    return;
  }
  // Nothing to show: without a result the frozen game would wait for one for good.
  StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnAdFailedToShow);
}

}  // namespace game
