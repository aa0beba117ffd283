/*
 * Exercises a provider whose ads follow scripts: how long a load takes, whether it fills, and what
 * a shown ad raises and when. A test queues a script, asks for a load, steps frames until the
 * answer is in, watches the ad for events, shows it and compares the recorded events by order and
 * time. Answers and events are expected on a later frame, not inside the call that causes them, so
 * a check on them needs a step first. The provider's own records of loads, shows and destroyed ads
 * are read back as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdEvents.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform::ads;
using ads_test::AdEvents;
using ads_test::LoadAnswer;
using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so the queue, defaults and counters of `provider`
// don't carry over between tests.
class ScriptedAdsProviderTest : public testing_support::EngineFixture {
 protected:
  // Steps frames of 10 ms, so that times read back are within one frame.
  void Run(double seconds) { StepSeconds(seconds, 0.01); }

  // Expects an empty rewarded queue: a script left there would answer this load in place of the
  // one passed in. The result is null if the script is a no-fill.
  std::shared_ptr<RewardedAd> LoadRewarded(ScriptedLoad load) {
    provider.Queue(AdKind::Rewarded, std::move(load));
    // The callback keeps a pointer to this local, so the answer has to arrive before the method
    // returns.
    LoadAnswer<RewardedAd> answer;
    provider.LoadRewarded("rewarded-unit", {}, answer.Callback());
    engine().StepUntil([&] { return answer.answered; });
    return answer.ad;
  }

  ScriptedAdsProvider provider;
};

TEST_F(ScriptedAdsProviderTest, LoadsAnswerFromTheQueueInOrderThenAsTheDefaultSays) {
  provider.Queue(AdKind::Interstitial, ScriptedLoad::Fill({}, 1.0));
  provider.Queue(AdKind::Interstitial, ScriptedLoad::NoFill(0.5, {9, "test", "nothing today"}));
  provider.Queue(AdKind::Interstitial, ScriptedLoad::Never());
  // Serves only the fourth load, because the three queued scripts are used up first.
  provider.SetDefault(AdKind::Interstitial, ScriptedLoad::NoFill(0.2));
  LoadAnswer<InterstitialAd> answers[4];
  for (auto& answer : answers) provider.LoadInterstitial("unit", {}, answer.Callback());
  EXPECT_FALSE(answers[0].answered) << "not from inside the call, even without a delay";
  // A load takes its script when it is asked for, not when it answers: the queue is empty before a
  // frame has run.
  EXPECT_EQ(provider.Queued(AdKind::Interstitial), 0u);
  Run(3);

  struct Expected {
    bool answered;
    double at;
    bool filled;
    int errorCode;
  };
  // One row for each load in the order asked. The second answers before the first, 0.5 against
  // 1.0, because each delay runs on its own. Code 3 in the last row is what a no-fill reports when
  // its script names no error.
  const Expected expected[] = {
      {true, 1.0, true, 0}, {true, 0.5, false, 9}, {false, -1, false, 0}, {true, 0.2, false, 3}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answers[i].answered, expected[i].answered);
    if (!expected[i].answered) continue;
    // The tolerance is one 10 ms frame plus a little for rounding. No start time is subtracted, so
    // this relies on the loads being asked for at real time 0.
    EXPECT_NEAR(answers[i].at, expected[i].at, 0.011);
    EXPECT_EQ(answers[i].ad != nullptr, expected[i].filled);
    EXPECT_EQ(answers[i].error.has_value(), !expected[i].filled) << "exactly one of ad and error";
    if (answers[i].error) {
      EXPECT_EQ(answers[i].error->code, expected[i].errorCode);
    }
  }
  EXPECT_EQ(provider.PendingLoads(), 1) << "the one that never answers";
  EXPECT_TRUE(answers[0].ad->CanShowAd());
}

TEST_F(ScriptedAdsProviderTest, CallsAreRecordedPerKindWithTheirUnits) {
  provider.SetInitializeDelay(0.5);
  bool initialized = false;
  provider.Initialize([&](const InitializationStatus&) { initialized = true; });
  LoadAnswer<InterstitialAd> early;
  provider.LoadInterstitial("inter-1", {}, early.Callback());
  Run(1);
  EXPECT_TRUE(initialized);
  LoadAnswer<RewardedAd> rewarded[2];
  provider.LoadRewarded("rew-1", {}, rewarded[0].Callback());
  provider.LoadRewarded("rew-2", {}, rewarded[1].Callback());
  Run(0.1);

  // Calls of both kinds share one list in the order made: the interstitial is at 0 and the second
  // rewarded load at 2.
  ASSERT_EQ(provider.Loads().size(), 3u);
  const ScriptedAdsProvider::LoadCall& first = provider.Loads()[0];
  EXPECT_EQ(first.kind, AdKind::Interstitial);
  EXPECT_EQ(first.adUnitId, "inter-1");
  EXPECT_FALSE(first.afterInitialize) << "asked before Initialize had answered";
  EXPECT_EQ(provider.Loads()[2].adUnitId, "rew-2");
  EXPECT_TRUE(provider.Loads()[2].afterInitialize);
  EXPECT_EQ(provider.InitializeCalls(), 1);
  EXPECT_EQ(provider.LoadCount(AdKind::Interstitial), 1);
  EXPECT_EQ(provider.LoadCount(AdKind::Rewarded), 2);

  rewarded[0].ad->Show(nullptr);
  early.ad->Destroy();
  early.ad->Destroy();  // twice counts once
  rewarded[1].ad->Destroy();
  rewarded[1].ad->Show(nullptr);  // destroyed: not a show
  ASSERT_EQ(provider.Shows().size(), 1u);
  EXPECT_EQ(provider.Shows()[0].adUnitId, "rew-1");
  EXPECT_EQ(provider.ShowCount(AdKind::Rewarded), 1);
  EXPECT_EQ(provider.DestroyCount(AdKind::Interstitial), 1);
  EXPECT_EQ(provider.DestroyCount(AdKind::Rewarded), 1);
  // "rew-1" was shown but not destroyed, so it still counts as live; showing an ad doesn't lower
  // this number.
  EXPECT_EQ(provider.LiveAds(AdKind::Rewarded), 1);
  EXPECT_EQ(provider.LiveAds(AdKind::Interstitial), 0);
}

TEST_F(ScriptedAdsProviderTest, AShownAdDoesWhatItsScriptSays) {
  using Reward = ScriptedShow::RewardWhen;
  using Paid = ScriptedShow::PaidWhen;
  struct Case {
    const char* what;
    ScriptedShow show;
    Strings events;
    double closedAt;  // after the show; -1: never
    // Seconds after the show as well; -1 leaves the time unchecked.
    double paidAt;
  };
  // Fields a row leaves out keep their defaults. The payment delay counts from the moment that
  // `paid` names: after the close it is 1 + 3 = 4 seconds from the show, while from the impression
  // a delay of 2 is simply 2.
  const Case cases[] = {
      {"as a default ad: paid at once, the reward, closed after a second",
       {},
       {"paid 1000 USD", "reward coins 1", "closed"},
       1,
       0},
      {"closed before the reward was due: none",
       {.rewardAfterSeconds = 2, .closeAfterSeconds = 1.5},
       {"paid 1000 USD", "closed"},
       1.5,
       0},
      {"reward at the very end, then the close",
       {.rewardAfterSeconds = 1, .closeAfterSeconds = 1},
       {"paid 1000 USD", "reward coins 1", "closed"},
       1,
       0},
      {"never rewards", {.reward = Reward::Never, .closeAfterSeconds = 2}, {"paid 1000 USD", "closed"}, 2, 0},
      {"paid late, after the close",
       {.reward = Reward::Never, .closeAfterSeconds = 1, .paid = Paid::AfterClose, .paidDelaySeconds = 3},
       {"closed", "paid 1000 USD"},
       1,
       4},
      {"paid some seconds in",
       {.closeAfterSeconds = 3, .paid = Paid::AtImpression, .paidDelaySeconds = 2},
       {"reward coins 1", "paid 1000 USD", "closed"},
       3,
       2},
      {"fails to show", {.failWith = AdError{7, "test", "broken"}}, {"failed 7"}, -1, -1},
      {"stays open", {.closeAfterSeconds = std::nullopt, .paid = Paid::Never}, {"reward coins 1"}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ad = LoadRewarded(ScriptedLoad::Fill(c.show));
    ASSERT_TRUE(ad);
    AdEvents events;
    events.Watch(*ad);
    const double shownAt = engine().RealTime();
    ad->Show(events.OnReward());
    EXPECT_TRUE(events.events.empty()) << "nothing from inside Show";
    EXPECT_FALSE(ad->CanShowAd());
    // Outlasts the latest timed event in the table, the payment at 4 s, so a repeated or
    // unexpected event would be recorded too.
    Run(6);
    EXPECT_EQ(events.Names(), c.events);
    if (c.closedAt >= 0) {
      EXPECT_NEAR(events.TimeOf("closed") - shownAt, c.closedAt, 0.011);
    }
    if (c.paidAt >= 0) {
      EXPECT_NEAR(events.TimeOf("paid") - shownAt, c.paidAt, 0.011);
    }
    // A closedAt of -1 is not enough to mean that the ad is still up, since a failed show never
    // opens one.
    EXPECT_EQ(provider.IsShowing(), c.closedAt < 0 && !c.show.failWith);
    if (provider.IsShowing()) {
      // CloseShowing frees the screen at once, but the closed event waits for the next frame, so
      // the last recorded event is unchanged until the step.
      EXPECT_TRUE(provider.CloseShowing());
      EXPECT_FALSE(provider.IsShowing());
      EXPECT_EQ(events.Names().back(), c.events.back()) << "the close comes from the frame";
      engine().Step();
      EXPECT_EQ(events.Names().back(), "closed");
    }
    ad->Destroy();
  }
}

TEST_F(ScriptedAdsProviderTest, AnInterstitialIsPaidAndClosedWithNoReward) {
  // The script keeps its default reward, which a rewarded ad with the same default does raise, so
  // its absence below comes from the kind of ad.
  provider.Queue(AdKind::Interstitial, ScriptedLoad::Fill({.closeAfterSeconds = 2}));
  LoadAnswer<InterstitialAd> answer;
  provider.LoadInterstitial("inter", {}, answer.Callback());
  Run(0.1);
  ASSERT_TRUE(answer.ad);
  AdEvents events;
  events.Watch(*answer.ad);
  answer.ad->Show();
  Run(3);
  EXPECT_EQ(events.Names(), (Strings{"paid 1000 USD", "closed"}));
}

TEST_F(ScriptedAdsProviderTest, AdsThatCannotShowFailAndDestroyedOnesRaiseNothing) {
  // Shown already, expired, or while another ad is up: the show fails, on the next frame.
  auto open = LoadRewarded(ScriptedLoad::Fill({.closeAfterSeconds = std::nullopt}));
  auto waiting = LoadRewarded(ScriptedLoad::Fill());
  ScriptedLoad expiring = ScriptedLoad::Fill();
  // Expiry belongs to the load, not to the show. The run of 1.5 s below takes this ad past it.
  expiring.expireAfterSeconds = 1;
  auto expired = LoadRewarded(expiring);
  AdEvents events[3];
  events[0].Watch(*open);
  events[1].Watch(*waiting);
  events[2].Watch(*expired);
  open->Show(nullptr);
  waiting->Show(nullptr);
  Run(1.5);
  EXPECT_FALSE(expired->CanShowAd());
  // `open` is still up here, yet this show fails with 2 and not 3: an ad's own expiry is decided
  // before the check for another ad on screen.
  expired->Show(nullptr);
  open->Show(nullptr);
  engine().Step();
  EXPECT_EQ(events[0].Names(), (Strings{"paid 1000 USD", "failed 1"})) << "a second show";
  EXPECT_EQ(events[1].Names(), Strings{"failed 3"}) << "another ad was showing";
  EXPECT_EQ(events[2].Names(), Strings{"failed 2"}) << "expired";

  // Destroyed while on show: it goes, and nothing more comes, not even what was due.
  auto destroyed = LoadRewarded(ScriptedLoad::Fill(
      {.closeAfterSeconds = 1, .paid = ScriptedShow::PaidWhen::AtImpression, .paidDelaySeconds = 0.5}));
  // `open` never closes by itself and would block the next show. The step after this lets its
  // closed event out before the new ad is watched.
  provider.CloseShowing();
  engine().Step();
  AdEvents late;
  late.Watch(*destroyed);
  destroyed->Show(late.OnReward());
  // No frame has run since Show, so the reward, the payment at 0.5 s and the close at 1 s are all
  // still due when the ad is destroyed.
  destroyed->Destroy();
  EXPECT_FALSE(provider.IsShowing());
  Run(3);
  EXPECT_TRUE(late.events.empty());
}

TEST_F(ScriptedAdsProviderTest, AnAdDroppedWithoutDestroyRaisesNothingAfterwards) {
  auto ad = LoadRewarded(ScriptedLoad::Fill({.closeAfterSeconds = 1}));
  int raised = 0;
  ad->FullScreenContentClosed().Connect([&] { ++raised; });
  ad->Show([&](const Reward&) { ++raised; });
  // Gives up the test's only reference while the ad is on show. The show still runs to its end and
  // frees the screen, but neither the close handler nor the reward handler is called.
  ad.reset();
  Run(2);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(provider.IsShowing()) << "it still closed";
  // The live count goes down on Destroy, not when the last pointer is dropped, so an ad released
  // this way stays in it.
  EXPECT_EQ(provider.LiveAds(AdKind::Rewarded), 1) << "never destroyed";
}

}  // namespace
