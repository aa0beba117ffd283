/*
 * Checks the rules that decide what to show at a level's end or with a rewarded offer: an
 * interstitial, the disable-ads panel or the lost-internet message. The rules are static functions
 * that read the shared status, timer, level and ad service, so a test records an event on the
 * status, moves the game clock and asks again. Each limit is probed shortly before and shortly
 * after it falls due.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "game/flow/states/LevelEndAdState.h"
#include "game/flow/states/RiseRewardedState.h"
#include "game/progress/LevelManager.h"

namespace {

using namespace ads_test;
using game::LevelEndAdState;

// Both ads loaded and waiting, a level after the tutorials, the game clock running.
class LevelEndAdTest : public AdsWorld {
 protected:
  LevelEndAdTest() {
    levels = &platform::SceneObject::Create("Levels").AddComponent<LevelManager>();
    levels->tutorialLevels = 1;
    game::LevelInfo info;
    info.averageLevelTime = 30;
    // Index 3 lies past the single tutorial level, so tutorial rules do not interfere.
    levels->SetCurrentLevel(3, info, true);
    service = &Service();
    GameTimer::Instance().StartTimer();
    Wait(0.5);
  }
  // On to that many game seconds (the timer counts fixed steps).
  void At(double seconds) {
    while (GameTimer::Instance().GetSecondsInGame() + 1e-4 < seconds) engine().Step(0.02);
  }

  LevelManager* levels;
  AdMob* service;
};

TEST_F(LevelEndAdTest, InterstitialsKeepTheirIntervalFromTheLastAdAndStayAwayDuringABreak) {
  ASSERT_TRUE(service->CanShowInterstitial());
  GameStatus& status = GameStatus::Instance();
  // At() only steps forward, so the times within a test must rise.
  At(50);
  EXPECT_FALSE(LevelEndAdState::ShouldShowInterstitial());  // a fresh game counts from second 1
  At(61.1);
  EXPECT_TRUE(LevelEndAdState::ShouldShowInterstitial());
  At(200);
  // A rewarded ad restarts the 60 s interval too: watched at 200 s, it holds interstitials back
  // until 260 s.
  status.RewardedWatched();
  At(259);
  EXPECT_FALSE(LevelEndAdState::ShouldShowInterstitial());
  At(260.1);
  EXPECT_TRUE(LevelEndAdState::ShouldShowInterstitial());
  At(300);
  // The break lasts 240 s, from 300 s to 540 s. The interval since the ad at 200 s has long
  // passed, so at 539 s only the break holds the interstitial back.
  status.DisableAds();
  status.ShowDisableAdsMessage();
  At(539);
  EXPECT_FALSE(LevelEndAdState::ShouldShowInterstitial());
  EXPECT_FALSE(LevelEndAdState::ShouldShowDisableAdsPanel());
  EXPECT_TRUE(LevelEndAdState::IsAdsDisable());
  At(541);
  EXPECT_TRUE(LevelEndAdState::ShouldShowInterstitial());
  EXPECT_TRUE(LevelEndAdState::ShouldShowDisableAdsPanel());
  EXPECT_FALSE(LevelEndAdState::IsAdsDisable());
}

TEST_F(LevelEndAdTest, OfflineTheMessageComesAtTheFirstLevelEndThenOncePerInterval) {
  ads->SetDefault(AdKind::Interstitial, ScriptedLoad::NoFill());
  // The fixture already loaded an interstitial, and a new default script affects only later loads,
  // so another load is needed to leave none ready.
  service->LoadInterstitial();
  Wait(0.5);
  GameStatus& status = GameStatus::Instance();
  At(10);
  EXPECT_TRUE(LevelEndAdState::ShouldShowInternetLostPanel());  // no probe here: no connection
  // Shown at 10 s, the message is due again at 70 s, hence the checks at 69 s and 70.1 s.
  status.InternetLostShowed();
  At(69);
  EXPECT_FALSE(LevelEndAdState::ShouldShowInternetLostPanel());
  EXPECT_TRUE(LevelEndAdState::ShouldShowDisableAdsPanel());  // considered next
  At(70.1);
  EXPECT_TRUE(LevelEndAdState::ShouldShowInternetLostPanel());
}

TEST_F(LevelEndAdTest, TheRewardedOfferOfflineIsSpacedByLevelsOfPlay) {
  GameStatus& status = GameStatus::Instance();
  EXPECT_TRUE(game::RiseRewardedState::ShouldShowInternetLostMessage());
  At(5);
  // Recorded at 5 s; 4 * 30 = 120 s later makes the next message due at 125 s, with checks at 124
  // s and 125.1 s.
  status.InternetLostShowed();
  At(5 + 4 * 30 - 1);  // four levels of the average time
  EXPECT_FALSE(game::RiseRewardedState::ShouldShowInternetLostMessage());
  At(5 + 4 * 30 + 0.1);
  EXPECT_TRUE(game::RiseRewardedState::ShouldShowInternetLostMessage());
}

}  // namespace
