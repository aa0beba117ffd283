#include "game/flow/states/ReachExitState.h"

#include <exception>

#include <fmt/format.h>

#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/hero/HeroEffect.h"
#include "game/level_objects/camera/CameraFollow.h"
#include "game/level_objects/camera/LevelEndTimeline.h"
#include "game/level_objects/lava/LavaLift.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameManager.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "platform/core/Log.h"

namespace game {
namespace {

// A replay of an earlier level changes nothing; the saved level never goes past the count
// plus one, the mark of a passed game.
void SaveLevel() {
  using namespace components;
  std::optional<int> last = GameManager::Instance().LastLoadedLevel();
  int saved = GameManager::SavedLevel();
  if (last && *last >= saved && saved < LevelManager::Instance().LevelCount() + 1) DataStorage::SetLevel(saved + 1);
}

void SendPassLevelEvent(bool isLevelRepeat) {
  using namespace components;
  GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull();
  if (!client) return;
  const analytics::CurrentLevel level = analytics::GetCurrentLevel();
  client->PassLevelEvent(level.name, level.idx, GameStatus::Instance().DeathCount, isLevelRepeat);
}

}  // namespace

void ReachExitState::OnEnter() {
  using namespace components;
  HeroEffect::Instance().PlayFinishEffect();
  GameStatus::Instance().Mode = GameMode::Regular;
  GameTimer::Instance().PauseTimer();
  if (Singleton<LavaLift>::Instantiated()) LavaLift::Instance().Enable(false);
  SoundBank::Instance().WinSound();
  CameraFollow::Instance().StopFollow();
  // Read before the save: the first pass of the last level makes the game passed, and the
  // levels after it repeats, but is no repeat itself. A save that fails must not cost the
  // player the level end.
  const bool isLevelRepeat = analytics::IsLevelRepeat();
  try {
    SaveLevel();
  } catch (const std::exception& e) {
    platform::Log::Error(fmt::format("the finished level was not saved: {}", e.what()));
  }
  SendPassLevelEvent(isLevelRepeat);
  LevelEndTimeline::Instance().PlayLevelEndAnimation();
}

}  // namespace game
