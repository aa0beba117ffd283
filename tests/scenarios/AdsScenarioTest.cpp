// The ads through the real graph and scenes, as a player meets them: what is reported of a
// show, ads that go stale, the wait after a rewarded ad, and a break from ads over a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "game/ads/AdMob.h"
#include "game/ads/AdPanels.h"
#include "game/ads/InternetConnection.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/flow/states/LevelEndAdState.h"
#include "game/hero/HeroSkin.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameManager.h"
#include "game/progress/GameStatus.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/web/WebRequest.h"
#include "GameSessionFixture.h"

namespace {

using namespace game::components;
using game::AdPanels;
using game::StateGraphVariables;
using game::analytics::EventData;
using game::analytics::Parameter;
using platform::ads::AdKind;
using platform::ads::ScriptedLoad;
using platform::ads::ScriptedShow;

class AdsScenarioTest : public scenarios::GameSessionFixture {
 protected:
  /// The game closed and opened again on the same store: the objects that last a run go.
  void Relaunch() {
    platform::SceneObject::Destroy(GameManager::Instance().GetObject());
    Step();
  }
  /// Plays on, declining whatever is offered, until `done` holds; false after `seconds`.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    const double until = session->Now() + seconds;
    while (!done()) {
      if (session->Now() > until) return false;
      session->DeclineWhatIsAsked();
      Step();
    }
    return true;
  }
  static std::vector<EventData> Sent(const std::string& name) {
    std::vector<EventData> out;
    for (EventData& e : GameAnalyticsClient::Instance().Client()->Processor().Queued())
      if (e.event() == name) out.push_back(e);
    return out;
  }
  static bool Shown(const char* panel) {
    platform::SceneObject* object = AdPanels::Find(panel);
    return object && object->ActiveInHierarchy();
  }
  static std::string Skin() {
    return HeroSkin::Instance().GetObject().GetComponent<platform::SpriteRenderer>()->Material();
  }
};

TEST_F(AdsScenarioTest, ARewardedAdIsReportedTakenFromWhereThePlayerTookIt) {
  struct Case {
    const char* name;
    std::vector<const char*> presses;
    bool fromSettings;
  };
  const Case cases[] = {
      {"the offer", {"WatchRewardedButton"}, false},
      {"the settings panel", {"PauseButton", "WatchRewardedButton"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
    Start(2, true);
    if (!c.fromSettings) {
      ASSERT_TRUE(Reach("RiseRewardedInPlay", 70)) << session->State();
    } else {
      PlayFor(12);  // the probe has answered: the settings panel offers the ad
      ASSERT_TRUE(InternetConnection::Connected());
    }
    for (const char* button : c.presses) Press(button);
    ASSERT_TRUE(Reach("RewardedWatched", 10)) << session->State();
    const std::vector<EventData> takes = Sent("take_rewarded");
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].params().back(), Parameter("from_settings", c.fromSettings));
    Relaunch();
  }
}

TEST_F(AdsScenarioTest, AShowIsReportedOnlyWhenTheAdWasOnScreen) {
  ScriptedShow fails;
  fails.failWith = platform::ads::AdError{0, "rollhop.ads.scripted", "Show failed"};
  struct Case {
    const char* name;
    ScriptedShow show;
    size_t reported;
  };
  const Case cases[] = {{"shown", ScriptedShow{}, 1}, {"failed to show", fails, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->SetDefault(AdKind::Interstitial, ScriptedLoad::Fill(c.show));
    ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill(c.show));
    const int shows = ads->ShowCount(AdKind::Interstitial);
    Start(2, true);
    ASSERT_TRUE(Reach("RiseRewardedInPlay", 70)) << session->State();
    Press("WatchRewardedButton");
    ASSERT_TRUE(Reach(c.reported ? "RewardedWatched" : "RewardedShowFailedInPlay", 10)) << session->State();
    EXPECT_EQ(Sent("take_rewarded").size(), c.reported);
    if (!c.reported) Press("CloseAdErrorButton");
    ASSERT_TRUE(Reach("Play", 30)) << session->State();
    PlayFor(65);  // past the interval after the rewarded ad
    const int onwards = Visits("LoadNextLevel");
    FinishLevel();
    ASSERT_EQ(ads->ShowCount(AdKind::Interstitial), shows + 1);
    ASSERT_TRUE(PlayUntil([&] { return Visits("LoadNextLevel") > onwards; }, 10)) << session->State();
    EXPECT_EQ(Sent("show_interstitial").size(), c.reported);
    Relaunch();
  }
}

TEST_F(AdsScenarioTest, TheFirstPassOfTheLastLevelIsNoRepeat) {
  Start(3);
  FinishLevel();
  EXPECT_EQ(game::DataStorage::GetSavedLevel(), 4) << "the game is passed";
  const std::vector<EventData> passes = Sent("pass_level");
  ASSERT_EQ(passes.size(), 1u);
  for (const Parameter& p : passes[0].params()) EXPECT_NE(p.name(), "level_ignore");
}

TEST_F(AdsScenarioTest, AnAdThatGoesStaleBeforeItIsShownIsReplaced) {
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    SCOPED_TRACE(platform::EnumToString(kind));
    ScriptedLoad stale = ScriptedLoad::Fill();
    stale.expireAfterSeconds = 3;
    ads->Queue(kind, stale);
    ads->SetDefault(kind, ScriptedLoad::Fill());
    const int loads = ads->LoadCount(kind);
    Start(2);
    AdMob& service = AdMob::Instance();
    auto ready = [&] { return kind == AdKind::Rewarded ? service.CanShowRewarded() : service.CanShowInterstitial(); };
    PlayFor(5);
    EXPECT_EQ(ads->LoadCount(kind), loads + 2) << "the stale ad and the one in its place";
    EXPECT_TRUE(ready()) << "a fresh ad in its place";
    EXPECT_EQ(ads->LiveAds(kind), 1) << "the stale one destroyed";
    ads->SetDefault(kind, ScriptedLoad::NoFill());
    Relaunch();
  }
}

TEST_F(AdsScenarioTest, AfterARewardedAdTheGameSaysItWaitsAndWhyThereIsNoReward) {
  ScriptedShow skipped;  // closed after 1 s, before the reward at 3 s
  skipped.rewardAfterSeconds = 3;
  skipped.paid = ScriptedShow::PaidWhen::Never;
  ScriptedShow fails;
  fails.failWith = platform::ads::AdError{0, "rollhop.ads.scripted", "Show failed"};
  struct Case {
    const char* name;
    ScriptedShow show;
    bool waits;
  };
  const Case cases[] = {{"skipped", skipped, true}, {"failed to show", fails, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill(c.show));
    Start(2, true);
    ASSERT_TRUE(Reach("RiseRewardedInPlay", 70)) << session->State();
    Press("WatchRewardedButton");
    if (c.waits) {
      session->StepUntil([&] { return !ads->IsShowing(); }, 3);
      Step();
      Step();
      EXPECT_EQ(session->State(), "RewardedAdInPlay");
      EXPECT_TRUE(Shown(AdPanels::RewardWaitPanel)) << "the wait is on screen, not a frozen level";
    }
    ASSERT_TRUE(Reach("RewardedShowFailedInPlay", 10)) << session->State();
    EXPECT_FALSE(Shown(AdPanels::RewardWaitPanel));
    EXPECT_EQ(Shown(AdPanels::NoRewardPanel), c.waits);
    EXPECT_EQ(StateGraphVariables::GetAdErrorPanel().ActiveInHierarchy(), !c.waits);
    Press("CloseAdErrorButton");
    EXPECT_EQ(session->State(), "Play");
    EXPECT_FALSE(Shown(AdPanels::NoRewardPanel));
    EXPECT_FALSE(StateGraphVariables::GetAdErrorPanel().ActiveInHierarchy());
    Relaunch();
  }
}

TEST_F(AdsScenarioTest, ABreakFromAdsOutlastsARestartUntilItsPlayRunsOut) {
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::Fill());
  ads->SetDefault(AdKind::Interstitial, ScriptedLoad::Fill());
  Start(2, true);
  PlayFor(12);
  FinishLevel();
  ASSERT_TRUE(StateGraphVariables::GetDisableAdPanel().ActiveInHierarchy()) << session->State();
  Press("DisableAdsButton");
  ASSERT_TRUE(Reach("ThankYou", 10)) << session->State();
  Press("CloseThankYouButton");
  ASSERT_TRUE(Reach("Play", 30)) << session->State();
  PlayFor(30);
  Relaunch();

  Start(3, true);
  EXPECT_EQ(Skin(), "hero_donated") << "the break goes on after the restart";
  auto breakLeft = [] { return GameStatus::Instance().DisableAdsSecondsLeft(AdMob::Instance().DisableAdsDuration()); };
  EXPECT_NEAR(breakLeft(), 240 - 30, 11) << "what was left of it, to within one store interval";
  PlayFor(70);
  FinishLevel();
  ASSERT_TRUE(game::LevelEndAdState::IsAdsDisable());
  EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 0) << "inside the break: no interstitial";
  EXPECT_FALSE(StateGraphVariables::GetDisableAdPanel().ActiveInHierarchy()) << "nor the offer of another break";
  Relaunch();

  // Played out after another restart: the break ends, and with it the skin.
  Start(2, true);
  ASSERT_GT(breakLeft(), 0);
  ASSERT_TRUE(PlayUntil([] { return !game::LevelEndAdState::IsAdsDisable(); }, 600));
  PlayFor(1);
  EXPECT_EQ(game::DataStorage::GetDisableAdsSecondsLeft(), 0);
  Relaunch();
  Start(2);
  EXPECT_EQ(Skin(), "hero_regular");
}

}  // namespace
