#include "game/flow/states/RiseRewardedState.h"

#include "game/ads/AdMob.h"
#include "game/ads/InternetConnection.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace game {

using namespace components;

bool RiseRewardedState::ShouldShowInternetLostMessage() {
  const GameStatus& status = GameStatus::Instance();
  if (status.LastInternetLostMessageTime == 0) return true;
  // Spaced by about that many levels' worth of play: the level's average time each.
  const InternetConnection* probe = InternetConnection::InstanceOrNull();
  const float levels = probe ? static_cast<float>(probe->LostInternetMessageLevelInterval()) : 4;
  const float average = LevelManager::Instance().AverageLevelTime();
  return GameTimer::Instance().GetSecondsInGame() >= status.LastInternetLostMessageTime + levels * (average > 0 ? average : 60);
}

void RiseRewardedState::OnEnter() {
  auto& graph = StateGraphManager::Instance();
  if (InternetConnection::Connected()) {
    if (AdMob::RewardedReady()) {
      StateGraphVariables::GetRewardedTimerPanel().SetActive(true);
    } else {
      graph.TriggerGraphEvent(StateGraphVariables::Events::OnSkipRewarded);
    }
  } else if (ShouldShowInternetLostMessage()) {
    StateGraphVariables::GetNoInternetPanel().SetActive(true);
    GameStatus::Instance().InternetLostShowed();
  } else {
    // Offline with nothing to show: without an event the game would stay frozen on an empty
    // screen, waiting for a button that is not there.
    graph.TriggerGraphEvent(StateGraphVariables::Events::OnSkipRewarded);
  }
  GameTimer::Instance().PauseTimer();
  platform::Engine::Current().SetTimeScale(0);
}

void RiseRewardedState::OnExit() {
  StateGraphVariables::GetRewardedTimerPanel().SetActive(false);
  StateGraphVariables::GetNoInternetPanel().SetActive(false);
}

}  // namespace game
