#include "game/flow/states/RewardedAdState.h"

#include "game/ads/AdMob.h"
#include "game/ads/AdPanels.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"
#include "platform/graph/VariableDeclarations.h"

namespace game {
namespace {

// Set by the graph on the settings panel's rewarded button, which hides the panel on its way
// here; read once.
bool TakenFromSettings() {
  platform::VariableDeclarations& app = components::StateGraphManager::Application();
  if (!app.IsDefined(RewardedAdState::FromSettingsVariable) || !app.Get<bool>(RewardedAdState::FromSettingsVariable))
    return false;
  app.Set(RewardedAdState::FromSettingsVariable, false);
  return true;
}

struct TakenRewarded {
  analytics::CurrentLevel level;
  float levelTime = 0;
  bool fromSettings = false;
};

// Read as the ad is asked for.
TakenRewarded Taken() {
  using namespace components;
  TakenRewarded taken;
  taken.level = analytics::GetCurrentLevel();
  taken.levelTime = Singleton<GameStatus>::Instantiated() ? GameStatus::Instance().LevelTime() : 0.0f;
  taken.fromSettings = TakenFromSettings();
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
