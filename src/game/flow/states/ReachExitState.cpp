#include "game/flow/states/ReachExitState.h"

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

namespace game {
namespace {

// A replay of an earlier level changes nothing; the saved level never goes past the count
// plus one, the mark of a passed game.
void SaveLevel() {
  using namespace components;
  std::optional<int> last = GameManager::Instance().LastLoadedLevel();
  int saved = DataStorage::GetSavedLevel();
  if (last && *last >= saved && saved < LevelManager::Instance().LevelCount() + 1) DataStorage::SetLevel(saved + 1);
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
  SaveLevel();
  LevelEndTimeline::Instance().PlayLevelEndAnimation();
}

}  // namespace game
