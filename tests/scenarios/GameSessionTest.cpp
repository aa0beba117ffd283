// The whole game through its real graph and scenes, driven as a player drives it, on the tests'
// own catalogue: a tutorial, then two levels with a rewarded layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "game/ads/InternetConnection.h"
#include "game/ads/RewardedSystem.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/hero/HeroSkin.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/presentation/ui/RatePanelController.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/RunRecorder.h"
#include "game/progress/Singleton.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/web/WebRequest.h"
#include "GameSessionFixture.h"

namespace {

using namespace game::components;
using game::StateGraphVariables;
using platform::ads::AdKind;
using platform::ads::ScriptedLoad;
using platform::ads::ScriptedShow;

// Each test opens a catalogue level through the inherited session, drives it by scripted taps,
// button presses or a directly triggered exit, then checks the states entered, the ad counts and
// the game's singletons. The singletons are fetched again through Instance() at each check, since
// a restart or a rebuilt level lies between many of them.
class GameSessionTest : public scenarios::GameSessionFixture {
 protected:
  /// Taps at these seconds of play (the level's own clock), stepping until `done` holds.
  bool PlayTaps(std::vector<double> taps, const std::function<bool()>& done, double seconds = 60) {
    // Two clocks run here: the limit is measured on the session's clock, the taps on the level's
    // play clock, so a pause or a load uses up the limit without bringing a tap nearer.
    const double until = session->Now() + seconds;
    // This index only moves forward, so `taps` must be in ascending order; an early time placed
    // after a later one would wait for it. Taps still unsent when `done` holds are dropped.
    size_t next = 0;
    while (!done()) {
      if (session->Now() > until) return false;
      // A loop rather than a single test, so taps falling due in the same frame all go out before
      // it is stepped. The 1e-9 absorbs rounding: with the clock at 2.0199999995 a tap set for
      // 2.02 is sent now, not a frame later.
      while (next < taps.size() && taps[next] <= session->PlaySeconds() + 1e-9) {
        session->Tap();
        ++next;
      }
      Step();
    }
    return true;
  }
  static int Level() { return StateGraphManager::Instance().GetLevelIdx(); }
  static float GameSeconds() { return GameTimer::Instance().GetSecondsInGame(); }
  static bool Shown(platform::SceneObject& panel) { return panel.ActiveInHierarchy(); }
};

TEST_F(GameSessionTest, RestartReloadsTheSameLevelWithItsCountsAfresh) {
  Start(2);
  PlayFor(2);
  // Raised by hand, without a death in play, so the zero checked below has to come from the
  // restart.
  GameStatus::Instance().IncrementDeathCount();
  Press("PauseButton");
  Press("RestartButton");
  ASSERT_TRUE(Reach("RestartLevel", 10)) << session->State();
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  // Visits counts from the start of the session: one build for Start, one for the restart.
  EXPECT_EQ(Visits("BuildLevel"), 2);
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(GameStatus::Instance().DeathCount, 0);
  EXPECT_EQ(game::DataStorage::GetSavedLevel(), 2) << "a restart saves nothing";
}

TEST_F(GameSessionTest, PauseStopsTheGameTimeAndTheRewardedOffersClock) {
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
  Start(2);  // the offer rises after 40 s of play
  PlayFor(2);
  Press("PauseButton");
  const float paused = GameSeconds();
  // Three times the offer's 40 s delay, so a clock still running under the pause would certainly
  // have raised it.
  PlayFor(120);
  EXPECT_EQ(GameSeconds(), paused);
  EXPECT_EQ(Visits("RiseRewardedInPlay"), 0);
  EXPECT_FALSE(RewardedSystem::Instance().ShouldShowMessage);
  Press("ResumeButton");
  EXPECT_EQ(session->State(), "Play");
  ASSERT_TRUE(Reach("RiseRewardedInPlay", 60));
  // The 2 s before the pause count and the 120 s inside it do not: 39.5 to 42.5 passes, while a
  // counted pause would give about 161.
  EXPECT_NEAR(GameStatus::Instance().LevelTime(), 41, 1.5) << "the paused time did not count";
}

TEST_F(GameSessionTest, AWatchedRewardedAdRebuildsTheLevelInRewardedModeWithItsSkin) {
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
  // Opened online because the offer panel checked below needs a connection as well as a loaded ad.
  Start(2, true);
  ASSERT_TRUE(Reach("RiseRewardedInPlay", 70)) << session->State();
  ASSERT_TRUE(Shown(StateGraphVariables::GetRewardedTimerPanel())) << "online with an ad: the offer";
  Press("WatchRewardedButton");
  ASSERT_TRUE(Reach("RewardedWatched", 10)) << session->State();
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  EXPECT_EQ(Visits("BuildLevel"), 2);
  EXPECT_EQ(GameStatus::Instance().Mode, game::GameMode::Rewarded);
  EXPECT_EQ(HeroSkin::Instance().GetObject().GetComponent<platform::SpriteRenderer>()->Material(), "hero_rewarded");
}

TEST_F(GameSessionTest, ARewardedAdTakenInPlayEndsTheAttemptAndTheNextIsRecordedInRewardedMode) {
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
  Start(2, true);
  ASSERT_TRUE(Reach("RiseRewardedInPlay", 70)) << session->State();
  // Read before the button is pressed, because the rebuilt level starts another record. Matching
  // it with the ended record's steps shows that nothing was recorded while the offer was up.
  const uint64_t played = RunRecorder::Current()->PlayStep();  // the offer stops play
  Press("WatchRewardedButton");
  ASSERT_TRUE(Reach("RewardedWatched", 10)) << session->State();
  const std::optional<game::RunRecord>& ended = RunRecorder::LastEnded();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->end, "restart") << "no hit: not a death";
  EXPECT_EQ(ended->mode, game::GameMode::Regular);
  EXPECT_EQ(ended->level, "pushes");
  EXPECT_EQ(ended->steps, played);
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  // The new attempt must have begun before its record is read; its mode is now Rewarded, while the
  // ended one keeps Regular.
  ASSERT_TRUE(RunRecorder::Current()->Begun());
  EXPECT_EQ(RunRecorder::Current()->Record().end, "playing");
  EXPECT_EQ(RunRecorder::Current()->Record().mode, game::GameMode::Rewarded);
  EXPECT_EQ(RunRecorder::Current()->Record().level, "pushes");
}

TEST_F(GameSessionTest, ARewardedAdThatFailsToShowShowsTheErrorPanel) {
  ScriptedShow fails;
  fails.failWith = platform::ads::AdError{1, "rollhop.ads.scripted", "Show failed"};
  // The load succeeds and the failure waits for the show, so the offer still rises and can be
  // accepted.
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill(fails));
  Start(2, true);
  ASSERT_TRUE(Reach("RiseRewardedInPlay", 70)) << session->State();
  Press("WatchRewardedButton");
  ASSERT_TRUE(Reach("RewardedShowFailedInPlay", 10)) << session->State();
  EXPECT_TRUE(Shown(StateGraphVariables::GetAdErrorPanel()));
  Press("CloseAdErrorButton");
  EXPECT_EQ(session->State(), "Play");
  EXPECT_FALSE(Shown(StateGraphVariables::GetAdErrorPanel()));
  // A failed show earns nothing: the mode stays Regular, where a watched ad would have made it
  // Rewarded.
  EXPECT_EQ(GameStatus::Instance().Mode, game::GameMode::Regular);
}

TEST_F(GameSessionTest, BetweenLevelsTheAdRulesGoByTheGameTimersTimesAndReplaysFollowTheLastLevel) {
  // An ad is always ready, so a show count of zero below comes from the timing rule and not from a
  // lack of ads.
  ads->SetDefault(AdKind::Interstitial, ScriptedLoad::Fill());
  Start(2);
  PlayFor(30);
  FinishLevel();
  // 30 s of play: too soon for an interstitial (the first comes after 61 s); offline, so
  // the no-connection message, once.
  EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 0);
  ASSERT_TRUE(Shown(StateGraphVariables::GetNoInternetPanel()));
  Press("CloseNoInternetButton");
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  EXPECT_EQ(Level(), 3);
  EXPECT_EQ(game::DataStorage::GetSavedLevel(), 3);

  // Game time carries over between levels: 30 s in the first and 35 s here make at least 65, past
  // the 61 s threshold.
  PlayFor(35);
  ASSERT_GT(GameSeconds(), 61);
  FinishLevel();
  EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 1) << "past 61 s of play: the interstitial";
  // The last level of the catalogue: its message, then random replays.
  ASSERT_TRUE(Reach("LastLevel", 30)) << session->State();
  // One past the catalogue's three levels, which marks them all as finished.
  EXPECT_EQ(game::DataStorage::GetSavedLevel(), 4);
  // Seeded with the current level so that the first replay is also compared with what came before
  // it.
  std::vector<int> played = {Level()};
  Press("CloseLastLevelButton");
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(Reach("Play", 30)) << session->State();
    played.push_back(Level());
    FinishLevel();
    // Whatever the level end asks between levels, the player goes on.
    for (const char* button : {"CloseNoInternetButton", "SkipDisableAdsButton"}) {
      // Read again for each button, since closing one panel can change what is on screen; a button
      // that is not shown is skipped.
      std::vector<std::string> shown = session->ButtonsOnScreen();
      if (std::find(shown.begin(), shown.end(), button) != shown.end()) Press(button);
    }
  }
  for (size_t i = 1; i < played.size(); ++i) {
    // With just levels 2 and 3 to draw from, this check and the next together make the replays
    // alternate.
    EXPECT_NE(played[i], played[i - 1]) << "replay " << i;
    EXPECT_GE(played[i], 2) << "never the tutorial";
  }
  EXPECT_TRUE(GameStatus::Instance().GamePassed);
}

TEST_F(GameSessionTest, ABreakFromAdsTakenAtTheLevelEndDressesTheHeroAndHoldsBackInterstitials) {
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
  ads->SetDefault(AdKind::Interstitial, ScriptedLoad::Fill());
  Start(2, true);
  // The probe answers in real time, and each online step sleeps briefly, so these frames give the
  // loopback request time to finish.
  PlayFor(12);  // the connection probe has answered by now
  ASSERT_TRUE(InternetConnection::Connected());
  FinishLevel();
  // Too soon for an interstitial; online with a rewarded ad to hand: the offer of a break.
  ASSERT_TRUE(Shown(StateGraphVariables::GetDisableAdPanel())) << session->State();
  Press("DisableAdsButton");
  ASSERT_TRUE(Reach("ThankYou", 10)) << session->State();
  EXPECT_EQ(GameStatus::Instance().RewardedUsedCount, 1);
  Press("CloseThankYouButton");
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  EXPECT_EQ(Level(), 3);
  EXPECT_EQ(HeroSkin::Instance().GetObject().GetComponent<platform::SpriteRenderer>()->Material(), "hero_donated");
  // Past the interval, but inside the break: still no interstitial.
  PlayFor(60);
  FinishLevel();
  EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 0);
}

TEST_F(GameSessionTest, AFreshStorePlaysTheLevelsInTurnCountingDeathsAndRespawningAtTheCheckpoint) {
  Start(1);
  ASSERT_TRUE(PlayTaps({3.22}, [&] { return session->State() == "LevelEndMenu"; }));
  // Kept as a value, so the tutorial's totals do not depend on the controller once the next level
  // loads.
  LevelEndController::Totals first = LevelEndController::Instance().Counted();
  EXPECT_EQ(first.deaths, 0);
  ASSERT_TRUE(first.score.has_value());
  EXPECT_STREQ(RatePanelController::Instance().Grade(*first.score), "S++") << *first.score;
  EXPECT_EQ(game::DataStorage::GetSavedLevel(), 2);
  session->Tap();
  ASSERT_TRUE(Reach("Play", 30));
  EXPECT_EQ(Level(), 2);

  // Past the checkpoint, onto the spikes: one death, and the hero back at the checkpoint.
  ASSERT_TRUE(PlayTaps({2.02, 2.46, 2.53, 3.53, 4.40, 11.94, 12.11, 12.38}, [&] { return Visits("SpawnFinish") == 1; }));
  EXPECT_EQ(GameStatus::Instance().DeathCount, 1);
  EXPECT_NEAR(HeroPhysics::Instance().Position().x, 45.5, 0.05);
  EXPECT_NEAR(HeroPhysics::Instance().Position().y, 2.5, 0.05);
  EXPECT_EQ(game::DataStorage::GetSavedLevel(), 2) << "a death saves nothing";

  // Again from the start, this time clean through.
  Press("PauseButton");
  Press("RestartButton");
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  // The restart sets the play clock back, so the tap times count from zero again.
  ASSERT_TRUE(PlayTaps({2.02, 2.46, 2.53, 3.53, 4.42, 11.94, 12.11, 12.38}, [&] { return session->State() == "LevelEndMenu"; }));
  LevelEndController::Totals second = LevelEndController::Instance().Counted();
  EXPECT_EQ(second.deaths, 0) << "the restart counted afresh";
  ASSERT_TRUE(second.time.has_value());
  EXPECT_NEAR(*second.time, 12.9, 0.05);
  EXPECT_EQ(game::DataStorage::GetSavedLevel(), 3);
  session->Tap();
  ASSERT_TRUE(Reach("LevelEndAd", 30));
  // The message has to be closed before the flow goes on to the next level.
  Press("CloseNoInternetButton");  // offline: said once
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  EXPECT_EQ(Level(), 3);
}

}  // namespace
