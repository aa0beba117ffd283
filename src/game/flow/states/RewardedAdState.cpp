#include "game/flow/states/RewardedAdState.h"

#include "game/ads/AdMob.h"
#include "game/ads/AdPanels.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/flow/states/RiseRewardedState.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"
#include "platform/core/SceneObject.h"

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

struct TakenRewarded {
  analytics::CurrentLevel level;
  float levelTime = 0;
  bool fromSettings = false;
};

// Read as the ad is asked for. The pause state has hidden the settings panel by the time this
// state is entered, so an ad not taken from the offer was taken from the settings panel.
TakenRewarded Taken() {
  using namespace components;
  TakenRewarded taken;
  taken.level = analytics::GetCurrentLevel();
  taken.levelTime = Singleton<GameStatus>::Instantiated() ? GameStatus::Instance().LevelTime() : 0.0f;
  taken.fromSettings = SettingsShowing() || !RiseRewardedState::LeftThisFrame();
  return taken;
}

}  // namespace

void RewardedAdState::OnEnter() {
  using namespace components;
  AdMob* ads = AdMob::InstanceOrNull();
  const bool ready = ads && ads->CanShowRewarded();
  if (ads) {
    // Nothing captured that dies with the level: the service outlives the scene.
    ads->ShowRewarded([taken = Taken()](bool earned) {
      if (GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull())
        client->TakeRewardedEvent(taken.level.name, taken.level.idx, taken.levelTime, taken.fromSettings);
      if (!earned) AdPanels::Show(AdPanels::RewardWaitPanel, true);
    });
  }
  // Nothing to show: without a result the frozen game would wait for one for good.
  if (!ready) StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnAdFailedToShow);
}

void RewardedAdState::OnExit() { AdPanels::Show(AdPanels::RewardWaitPanel, false); }

}  // namespace game
