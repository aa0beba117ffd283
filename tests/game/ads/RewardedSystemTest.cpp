/*
 * Checks when a running level offers the hero a rewarded ad. StartLevel() prepares the level,
 * timer and status and then instantiates the system, whose repeated checks run as physics steps
 * pass in Play(). An offer shows up as an OnRiseRewarded event, which Offers() counts. The cases
 * cover its timing, the wait for a resting hero, the end after a taken offer and the conditions
 * that rule one out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdMob.h"
#include "game/ads/RewardedSystem.h"
#include "game/hero/HeroTestWorld.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "platform/ads/ScriptedAdsProvider.h"

namespace {

using namespace platform;
using namespace game::components;
using platform::ads::AdKind;
using platform::ads::ScriptedAdsProvider;
using platform::ads::ScriptedLoad;

// A running level of a given average time with the hero on a long floor, a rewarded ad
// loaded and waiting, and the game clock at the start of play.
class RewardedSystemTest : public hero_test::HeroWorld {
 protected:
  RewardedSystemTest() {
    auto provider = std::make_unique<ScriptedAdsProvider>();
    ads = provider.get();
    m_Previous = platform::ads::AdsProvider::SetCurrent(std::move(provider));
    auto& game = SceneObject::Create("Game");
    // The components are added while the object is inactive, so none starts before the others
    // exist and tutorialLevels is set.
    game.SetActive(false);
    status = &game.AddComponent<GameStatus>();
    timer = &game.AddComponent<GameTimer>();
    levels = &game.AddComponent<LevelManager>();
    levels->tutorialLevels = 1;
    service = &game.AddComponent<AdMob>();
    game.SetActive(true);
    Floor(-5, 2000);
    MakeHero({0, 1.5f});
  }
  ~RewardedSystemTest() override { platform::ads::AdsProvider::SetCurrent(std::move(m_Previous)); }

  void StartLevel(int index = 2, float average = 40, bool rewardedBlocks = true) {
    game::LevelInfo info;
    info.averageLevelTime = average;
    levels->SetCurrentLevel(index, info, rewardedBlocks);
    timer->StartTimer();
    status->StartLevel();
    // Comes last, so the system finds the level set and its timer running from its first check.
    game::Singleton<RewardedSystem>::Instantiate();
  }
  // Game seconds in physics steps.
  void Play(double seconds) { Steps(static_cast<int>(seconds / 0.02 + 0.5)); }
  int Offers() const {
    int n = 0;
    for (const auto& e : raised) n += e == "OnRiseRewarded";
    return n;
  }

  ScriptedAdsProvider* ads;
  GameStatus* status;
  GameTimer* timer;
  LevelManager* levels;
  AdMob* service;

 private:
  std::unique_ptr<platform::ads::AdsProvider> m_Previous;
};

TEST_F(RewardedSystemTest, TheOfferRisesAtTheFirstCheckPastTheAverageTimeAndAgainThirtySecondsLater) {
  StartLevel();
  Play(39.5);
  EXPECT_EQ(Offers(), 0);
  ASSERT_TRUE(service->CanShowRewarded());
  Play(3);  // checks every 3 s: the first past 40 s is at 42
  EXPECT_EQ(Offers(), 1);
  EXPECT_FALSE(RewardedSystem::Instance().ShouldShowMessage);
  // The next time is counted from the due time, 40 + 30 = 70, and not from the check at 42 s that
  // raised the offer. With checks every 3 s, the second offer then comes at 72 s: none yet at 68.5
  // s, two by 72.5 s.
  EXPECT_NEAR(RewardedSystem::Instance().TimeForRewarded(), 70, 1e-4);
  Play(26);
  EXPECT_EQ(Offers(), 1);
  Play(4);
  EXPECT_EQ(Offers(), 2);
}

TEST_F(RewardedSystemTest, AnOfferDueInTheAirWaitsForTheHeroToRest) {
  StartLevel();
  Play(41);
  // The hero must be on the ground first for the tap to become a jump, which then spans the check
  // at 42 s.
  ASSERT_TRUE(StepUntil([&] { return !Falling(); }));
  Tap();  // in the air at the check
  // The flag stays up while an offer is due but held back; the event follows once the hero rests.
  ASSERT_TRUE(StepUntil([&] { return RewardedSystem::Instance().ShouldShowMessage; }, 200));
  EXPECT_EQ(Offers(), 0);
  ASSERT_TRUE(StepUntil([&] { return Offers() == 1; }, 300));
  EXPECT_FALSE(Falling());
}

TEST_F(RewardedSystemTest, ATakenOfferEndsTheChecksButAGrowthWithoutAnOfferDoesNot) {
  StartLevel();
  status->RewardedWatched();  // before any offer of this level: no end
  Play(43);
  EXPECT_EQ(Offers(), 1);
  status->RewardedWatched();  // the offer was taken
  // Runs to 83 s, well past the 72 s at which a second offer would otherwise rise.
  Play(40);
  EXPECT_EQ(Offers(), 1);
  EXPECT_FALSE(RewardedSystem::Instance().ShouldShowMessage);
}

TEST_F(RewardedSystemTest, NoOfferWhereNoneMayRise) {
  struct Case {
    const char* what;
    int index;
    float average;
    bool rewardedBlocks;
    bool rewardedMode;
    bool adLoaded;
    bool timerRunning;
  };
  // Each row departs in one value from a setup that does bring an offer, so a failure points at
  // that condition alone. Index 0 is a tutorial level because tutorialLevels is 1.
  const Case cases[] = {
      {"a tutorial level", 0, 40, true, false, true, true},
      {"no average time", 2, 0, true, false, true, true},
      {"no rewarded blocks", 2, 40, false, false, true, true},
      {"the rewarded mode", 2, 40, true, true, true, true},
      {"no ad loaded", 2, 40, true, false, false, true},
      {"the timer stopped", 2, 40, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raised.clear();
    ads->SetDefault(AdKind::Rewarded, c.adLoaded ? ScriptedLoad::Fill() : ScriptedLoad::NoFill());
    // Loads again so that the ad left from the previous row gives way to this row's script.
    service->LoadRewarded();
    status->Mode = c.rewardedMode ? game::GameMode::Rewarded : game::GameMode::Regular;
    // Destroyed so that StartLevel() instantiates a fresh system with no offer times carried over
    // from the previous row.
    game::Singleton<RewardedSystem>::Destroy();
    StartLevel(c.index, c.average, c.rewardedBlocks);
    // Must follow StartLevel(), which starts the timer.
    if (!c.timerRunning) timer->PauseTimer();
    // Long enough for several checks past the 40 s average, so zero offers cannot come from
    // stopping too early.
    Play(60);
    EXPECT_EQ(Offers(), 0);
  }
}

}  // namespace
