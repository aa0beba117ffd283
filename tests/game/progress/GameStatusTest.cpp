/*
 * Steps a game timer and the status component beside it through simulated time, and checks the
 * durations, stamps and counters that come out. Both sit on one scene object made by the fixture,
 * and tests advance them through Play, so the expected times are sums of the seconds played so
 * far.
 */
#include <gtest/gtest.h>

#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/Singleton.h"
#include "support/EngineFixture.h"

using game::components::GameStatus;
using game::components::GameTimer;

namespace {

class GameStatusTest : public testing_support::EngineFixture {
 protected:
  GameStatusTest() {
    auto& o = platform::SceneObject::Create("GameManager");
    timer = &o.AddComponent<GameTimer>();
    status = &o.AddComponent<GameStatus>();
  }
  ~GameStatusTest() override {
    game::Singleton<GameTimer>::Destroy();
    game::Singleton<GameStatus>::Destroy();
  }
  // Starting an already started timer must keep its total: the tests call this repeatedly and
  // expect 2, 3 and 1 seconds to add up.
  void Play(double seconds) {
    timer->StartTimer();
    StepSeconds(seconds, 0.02);
  }

  GameTimer* timer;
  GameStatus* status;
};

TEST_F(GameStatusTest, TimerStartsStoppedAndCountsFixedStepsOnlyWhileRunningAndUnpaused) {
  StepSeconds(1, 0.02);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(timer->GetSecondsInGame(), 0);
  Play(1);
  EXPECT_NEAR(timer->GetSecondsInGame(), 1.0, 1e-4);
  // A zero time scale holds the count at 1 while the timer still reports itself as running.
  engine().SetTimeScale(0);
  StepSeconds(1, 0.02);
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_NEAR(timer->GetSecondsInGame(), 1.0, 1e-4);
  engine().SetTimeScale(1);
  timer->PauseTimer();
  StepSeconds(1, 0.02);
  EXPECT_NEAR(timer->GetSecondsInGame(), 1.0, 1e-4);
}

TEST_F(GameStatusTest, LevelAndLifeTimesPartAtTheFirstRespawn) {
  EXPECT_FLOAT_EQ(status->LastInterstitialTime, 1.0f);
  Play(2);
  status->StartLevel();
  status->Spawn();
  Play(3);
  EXPECT_FLOAT_EQ(status->LevelTime(), status->LifeTime());
  EXPECT_NEAR(status->LevelTime(), 3, 1e-3);
  // This second spawn restarts only the life time, so one more second gives 3 + 1 = 4 for the
  // level and 1 for the life.
  status->Spawn();
  Play(1);
  EXPECT_NEAR(status->LevelTime(), 4, 1e-3);
  EXPECT_NEAR(status->LifeTime(), 1, 1e-3);
}

TEST_F(GameStatusTest, BothRewardPathsCountAndStampTheirOwnTime) {
  Play(1);
  status->RewardedWatched();
  Play(1);
  status->DisableAds();
  EXPECT_EQ(status->RewardedUsedCount, 2);
  EXPECT_NEAR(status->LastRewardedTime, 1, 1e-3);
  EXPECT_NEAR(status->LastDisableAdsTime, 2, 1e-3);
  status->ShowTutorial();
  EXPECT_FALSE(status->IsLevelTutorialOn);
  status->StartLevel();
  EXPECT_TRUE(status->IsLevelTutorialOn);
}

}  // namespace
