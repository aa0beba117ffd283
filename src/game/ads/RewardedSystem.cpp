/*
 * Times the rewarded offer with one polling routine per registered component. The routine marks an
 * offer as due and raises it itself if the hero is at rest; otherwise ShouldShowMessage stays set
 * for other code to act on through ShowRewarded.
 */
#include "game/ads/RewardedSystem.h"

#include "game/ads/AdMob.h"
#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroFalling.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"

namespace game::components {

RewardedSystem& RewardedSystem::Instance() { return Singleton<RewardedSystem>::Instance(); }

void RewardedSystem::Awake() { m_Registered = Singleton<RewardedSystem>::Register(this, false); }

void RewardedSystem::Start() {
  if (m_Registered) StartRoutine(RiseRewardMessage());
}

platform::Routine RewardedSystem::RiseRewardMessage() {
  float period = RewardedAwarePeriod;
  LevelManager& level = LevelManager::Instance();
  GameStatus& status = GameStatus::Instance();
  if (level.AverageLevelTime() <= 0 || status.Mode == GameMode::Rewarded || level.LevelIndex() < level.TutorialLevels() ||
      !level.HasRewardedBlocks())
    co_return;
  // Rewarded uses counted before this point must not end the routine as if this level's offer had
  // been taken.
  const int usedAtStart = status.RewardedUsedCount;
  m_TimeForRewarded = level.AverageLevelTime();
  for (;;) {
    if (AdMob::RewardedReady() && GameTimer::Instance().IsRunning() && status.LevelTime() > m_TimeForRewarded) {
      ShouldShowMessage = true;
      if (m_RewardedShowed && status.RewardedUsedCount > usedAtStart) {
        ShouldShowMessage = false;
        co_return;
      }
      if (IsHeroReadyToRewarded()) ShowRewarded();
      // Polling speeds up while an offer is due: the wait goes from 3 s to 2 s to 1 s and stays
      // there.
      if (period > 1) period -= 1;
    }
    co_await platform::Seconds(period);
  }
}

void RewardedSystem::ShowRewarded() {
  StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnRiseRewarded);
  ShouldShowMessage = false;
  m_RewardedShowed = true;
  // Counts from the previous threshold, not from the current time: with an average of 40 s, offers
  // fall due after 40, 70 and 100 s.
  m_TimeForRewarded += RewardedRepeatPeriod;
}

bool RewardedSystem::IsHeroReadyToRewarded() const {
  if (HeroFalling::Instance().IsFalling()) return false;
  const float vy = HeroPhysics::Instance().Velocity().y;
  return vy >= -0.1f && vy <= 0.1f;
}

}  // namespace game::components
