/*
 * Plays scripted ad loads and shows against the ad service on a virtual clock, and checks the
 * events it raises, whether it is in use and when it loads again. Scripts are set before
 * Service(), because creating the component starts loading without a further call. Most cases then
 * wait half a second for the ads, call a show, and stop the clock just before and just after the
 * moment that matters.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace {

using namespace ads_test;

class AdMobTest : public AdsWorld {};

TEST_F(AdMobTest, ARewardEarnedOnScreenIsWatchedRightAfterTheCloseAndTheNextLoadStarts) {
  ScriptedShow show;
  show.rewardAfterSeconds = 0.5;
  show.closeAfterSeconds = 2;
  ads->Queue(AdKind::Rewarded, ScriptedLoad::Fill(show));
  AdMob& service = Service();
  Wait(0.5);
  ASSERT_TRUE(service.CanShowRewarded());
  // Taken before the show, so the later comparison counts only the load that follows the close.
  const int loads = ads->LoadCount(AdKind::Rewarded);
  service.ShowRewarded();
  // The close comes at 2 s, so the checks at 1.9 s and 2.1 s sit on either side of it. The reward
  // earned at 0.5 s must not be reported before then.
  Wait(1.9);
  EXPECT_EQ(Count("OnRewardedWatched"), 0);  // still on screen
  Wait(0.2);
  EXPECT_EQ(Count("OnRewardedWatched"), 1);
  EXPECT_EQ(GameStatus::Instance().RewardedUsedCount, 1);
  EXPECT_FALSE(service.InUse());
  // Leaves room for the short wait that comes before a load.
  Wait(0.3);
  EXPECT_EQ(ads->LoadCount(AdKind::Rewarded), loads + 1);
}

TEST_F(AdMobTest, ClosedBeforeTheRewardFailsAfterTheWaitForIt) {
  ScriptedShow show;
  show.reward = ScriptedShow::RewardWhen::Never;
  // The paid event must be off too, since a paid event alone counts as the reward.
  show.paid = ScriptedShow::PaidWhen::Never;
  show.closeAfterSeconds = 1;
  ads->Queue(AdKind::Rewarded, ScriptedLoad::Fill(show));
  AdMob& service = Service();
  Wait(0.5);
  service.ShowRewarded();
  // The failure is due at the close plus the service's own wait. This stops 0.1 s before it and
  // the next wait ends 0.1 s after it, whatever value the field holds.
  Wait(1 + service.waitForEarnRewardedSeconds - 0.1);
  EXPECT_EQ(Count("OnAdFailedToShow"), 0);
  Wait(0.2);
  EXPECT_EQ(Count("OnAdFailedToShow"), 1);
  EXPECT_EQ(Count("OnRewardedWatched"), 0);
  EXPECT_EQ(GameStatus::Instance().RewardedUsedCount, 0);
}

TEST_F(AdMobTest, APaidEventAfterTheCloseStillCountsAsTheReward) {
  ScriptedShow show;
  show.reward = ScriptedShow::RewardWhen::Never;
  show.paid = ScriptedShow::PaidWhen::AfterClose;
  // The close at 1 s plus this delay puts the paid event at about 3 s. It must fall within
  // waitForEarnRewardedSeconds of the close, or the show would already have failed.
  show.paidDelaySeconds = 2;
  show.closeAfterSeconds = 1;
  ads->Queue(AdKind::Rewarded, ScriptedLoad::Fill(show));
  AdMob& service = Service();
  Wait(0.5);
  service.ShowRewarded();
  Wait(3.5);
  EXPECT_EQ(Count("OnRewardedWatched"), 1);
}

TEST_F(AdMobTest, ASecondShowWhileOneIsOnScreenFailsAndTheFirstGoesOn) {
  ScriptedShow show;
  show.closeAfterSeconds = 2;
  ads->Queue(AdKind::Interstitial, ScriptedLoad::Fill(show));
  ads->Queue(AdKind::Rewarded, ScriptedLoad::Fill(show));
  AdMob& service = Service();
  Wait(0.5);
  ASSERT_TRUE(service.CanShowInterstitial() && service.CanShowRewarded());
  // Both calls come in the same frame, so the order decides: the interstitial takes the service
  // and the rewarded show is refused.
  service.ShowInterstitial();
  service.ShowRewarded();
  Wait(0.1);
  EXPECT_EQ(Count("OnAdFailedToShow"), 1);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "AdMob in use already"));
  EXPECT_TRUE(service.InUse());
  Wait(2.1);
  EXPECT_EQ(Count("OnInterstitialClosed"), 1);
  EXPECT_FALSE(service.InUse());
}

TEST_F(AdMobTest, WithoutFillBothKindsTakeTurnsOnTheLockEachRetryAfterItsWait) {
  ads->SetDefault(AdKind::Interstitial, ScriptedLoad::NoFill());
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::NoFill());
  Service();
  // With a first load at about 0.1 s, the loads fall near 0.1, 0.3, 0.4, 0.6, 0.7, 0.9 and 1.0 s.
  // That makes 7, between the 4 required and the 9 allowed below.
  Wait(1.05);
  const auto& loads = ads->Loads();
  ASSERT_GE(loads.size(), 4u);
  EXPECT_EQ(loads[0].kind, AdKind::Interstitial);
  EXPECT_EQ(loads[1].kind, AdKind::Rewarded);
  for (size_t i = 1; i < loads.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(loads[i].kind, loads[i - 1].kind);  // turns, one run at a time
    // Each run waits 100 ms before its load; an interstitial's failure holds the lock 100 ms more.
    const double gap = loads[i].realTime - loads[i - 1].realTime;
    // The earlier load of the pair sets the gap, because its failure decides how long the lock
    // stays held. The tolerance is three frames of 0.01 s.
    EXPECT_NEAR(gap, loads[i - 1].kind == AdKind::Interstitial ? 0.2 : 0.1, 0.03);
  }
  // Interstitial every ~300 ms, rewarded every ~300 ms: about 7 loads in a second.
  EXPECT_LE(loads.size(), 9u);
}

TEST_F(AdMobTest, AfterAnInterstitialClosesANewOneIsQueuedBeforeAnotherCanShow) {
  ScriptedShow show;
  show.closeAfterSeconds = 1;
  ads->Queue(AdKind::Interstitial, ScriptedLoad::Fill(show));
  // The half-second load leaves a stretch after the close with no ad ready, which the checks at
  // 1.05 s and 1.1 s need.
  ads->Queue(AdKind::Interstitial, ScriptedLoad::Fill(show, 0.5));
  AdMob& service = Service();
  Wait(0.5);
  service.ShowInterstitial();
  Wait(1.05);
  EXPECT_EQ(Count("OnInterstitialClosed"), 1);
  EXPECT_FALSE(service.CanShowInterstitial());  // the next one is on its way
  service.ShowInterstitial();                   // nothing happens without an ad
  Wait(0.05);
  EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 1);
  Wait(1);
  EXPECT_TRUE(service.CanShowInterstitial());
  EXPECT_EQ(ads->DestroyCount(AdKind::Interstitial), 1);  // the shown one, at the next load
}

TEST_F(AdMobTest, AShowThatFailsRaisesTheFailureAndLeavesTheServiceFree) {
  ScriptedShow show;
  show.failWith = platform::ads::AdError{1, "test", "the ad could not be shown"};
  ads->Queue(AdKind::Rewarded, ScriptedLoad::Fill(show));
  AdMob& service = Service();
  Wait(0.5);
  service.ShowRewarded();
  Wait(0.1);
  EXPECT_EQ(Count("OnAdFailedToShow"), 1);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "the ad could not be shown"));
  EXPECT_FALSE(service.InUse());
  Wait(0.5);
  // Only the failing show was queued, so this ad comes from the provider's default script, which
  // fills.
  EXPECT_TRUE(service.CanShowRewarded());  // the next one loaded
}

TEST_F(AdMobTest, AWatcherThatFailsDoesNotLeaveTheServiceInUse) {
  // No flow bridge: raising the result fails inside the watcher.
  ScriptedShow show;
  show.closeAfterSeconds = 0.5;
  ads->Queue(AdKind::Interstitial, ScriptedLoad::Fill(show));
  AdMob& service = Service();
  Wait(0.5);
  // Removed only once the ad is loaded, so the fault is met when the result is raised and not
  // during loading.
  platform::SceneObject::Destroy(*engine().FindObject("Flow"));
  service.ShowInterstitial();
  Wait(1);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "interstitial result"));
  EXPECT_FALSE(service.InUse());
  Wait(0.5);
  EXPECT_TRUE(service.CanShowInterstitial());
}

TEST_F(AdMobTest, NothingHappensWithoutAShowableAd) {
  ads->SetDefault(AdKind::Interstitial, ScriptedLoad::NoFill());
  ads->SetDefault(AdKind::Rewarded, ScriptedLoad::NoFill());
  AdMob& service = Service();
  Wait(0.5);
  service.ShowRewarded();
  service.ShowInterstitial();
  Wait(0.5);
  // A show without an ad is silent: it does not even raise OnAdFailedToShow.
  EXPECT_TRUE(raised.empty());
  EXPECT_TRUE(ads->Shows().empty());
}

}  // namespace
