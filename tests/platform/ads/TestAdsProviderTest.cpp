/*
 * Runs the on-screen test ads against the engine's canvas, pointer input and real-time clock. A
 * load answers after a drawn wait; Show puts a TestAdScreen up at once, its countdown decides when
 * the close button works, and the events follow from later frames. Tests find the screen by type,
 * press pixels on it, step 10 ms frames and compare the recorded events with strings built from
 * the provider's settings. The mode selects failing loads, failing shows or other reward and
 * payment behaviour. One ad can be up at a time, so a test has to close or destroy it before the
 * next can show.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AdEvents.h"
#include "platform/ads/MakeAdsProvider.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/ads/TestAdsProvider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;
using namespace platform::ads;
using ads_test::AdEvents;
using ads_test::LoadAnswer;
using Strings = std::vector<std::string>;

// Layout and pointer input both get this size; if they differed, a press would land beside the
// element it was meant for.
constexpr int Width = 1280, Height = 720;
// Seconds per step. The time tolerances below are one such frame, some with 1% added for rounding.
constexpr double Frame = 0.01;

// The test ads as the game's data file makes them, on a 1280 x 720 screen.
class TestAdsProviderTest : public testing_support::EngineFixture {
 protected:
  void Run(double seconds) { StepSeconds(seconds, Frame); }

  std::shared_ptr<InterstitialAd> LoadInterstitial() {
    // The callback writes into this local through a pointer, so the load has to answer before the
    // method returns. LoadRewarded depends on the same.
    LoadAnswer<InterstitialAd> answer;
    provider->LoadInterstitial("interstitial-unit", {}, answer.Callback());
    engine().StepUntil([&] { return answer.answered; }, 1000, Frame);
    return answer.ad;
  }
  std::shared_ptr<RewardedAd> LoadRewarded() {
    LoadAnswer<RewardedAd> answer;
    provider->LoadRewarded("rewarded-unit", {}, answer.Callback());
    engine().StepUntil([&] { return answer.answered; }, 1000, Frame);
    return answer.ad;
  }

  // Null when no ad is up, which is how the tests see that one has gone. Press uses the result
  // unchecked, so call it only while an ad shows.
  TestAdScreen* Screen() { return engine().FindObjectOfType<TestAdScreen>(); }
  /// A press on the middle of an element of the ad (shown or not).
  bool Press(SceneObject& element) {
    Canvas& canvas = *Screen()->GetObject().GetComponent<Canvas>();
    // Lays the canvas out at the size the press will use before the element's rectangle is read.
    canvas.Layout(Width, Height);
    return PressPixel(canvas.ToPixels(element.GetComponent<RectTransform>()->Rect().Center()));
  }
  // Tells whether the press was taken, not whether a button acted on it: a press where the close
  // button is still hidden also gives true.
  bool PressPixel(Vector2 pixel) { return UiInput::PointerDown(pixel, Width, Height, engine().RealTime()); }

  // Must match the text that AdEvents records, character for character. The amounts come from the
  // settings, so the expectations follow a change in them.
  std::string PaidEvent() const {
    return fmt::format("paid {} {}", provider->Settings().paidMicros, provider->Settings().currencyCode);
  }
  std::string RewardEvent() const {
    return fmt::format("reward {} {}", provider->Settings().rewardType, provider->Settings().rewardAmount);
  }

  const TestAdsSettings& settings() const { return provider->Settings(); }

  // Held by pointer so that a test can put a provider with other settings in its place; the
  // helpers above then use the new one.
  std::unique_ptr<TestAdsProvider> provider = std::make_unique<TestAdsProvider>(TestAdsMode::Normal);
};

TEST_F(TestAdsProviderTest, LoadsFillAfterARealisticWaitOrFailAsLateInFailLoadMode) {
  for (TestAdsMode mode : {TestAdsMode::Normal, TestAdsMode::FailLoad}) {
    SCOPED_TRACE(EnumToString(mode));
    provider->SetMode(mode);
    const double askedAt = engine().RealTime();
    LoadAnswer<InterstitialAd> interstitials[4];
    LoadAnswer<RewardedAd> rewarded;
    for (auto& answer : interstitials) provider->LoadInterstitial("unit", {}, answer.Callback());
    provider->LoadRewarded("unit", {}, rewarded.Callback());
    // One frame is shorter than the shortest wait, so no answer is due yet.
    engine().Step(Frame);
    EXPECT_FALSE(rewarded.answered);
    Run(settings().loadSecondsMax + 0.1);

    std::vector<double> waits;
    // An unanswered load keeps its time of -1, which makes the wait negative and fails the lower
    // bound below, so no separate check that it answered is needed.
    for (auto& answer : interstitials) waits.push_back(answer.at - askedAt);
    waits.push_back(rewarded.at - askedAt);
    for (double wait : waits) {
      EXPECT_GE(wait, settings().loadSecondsMin);
      // An answer comes with the first frame after its wait is over, so it may be up to one frame
      // late but not early.
      EXPECT_LE(wait, settings().loadSecondsMax + Frame);
    }
    // The smallest and largest waits are the same only if all five are equal.
    EXPECT_NE(*std::min_element(waits.begin(), waits.end()), *std::max_element(waits.begin(), waits.end()))
        << "each load draws its own wait";
    const bool fills = mode == TestAdsMode::Normal;
    EXPECT_EQ(rewarded.ad != nullptr, fills);
    EXPECT_EQ(interstitials[0].ad != nullptr, fills);
    if (!fills) {
      ASSERT_TRUE(rewarded.error);
      EXPECT_EQ(rewarded.error->code, 3) << "no fill";
    } else {
      EXPECT_FALSE(rewarded.error);
      EXPECT_TRUE(rewarded.ad->CanShowAd());
    }
  }
}

TEST_F(TestAdsProviderTest, AnInterstitialCountsDownAndOnlyThenShowsItsCloseButton) {
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  AdEvents events;
  events.Watch(*ad);
  engine().SetTimeScale(0);  // the game pauses under the ad; the ad runs on real time
  const double shownAt = engine().RealTime();
  ad->Show();
  EXPECT_TRUE(events.events.empty()) << "nothing from inside Show";
  EXPECT_FALSE(ad->CanShowAd());
  TestAdScreen* screen = Screen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->GetObject().GetComponent<Canvas>()->sortingOrder, settings().sortingOrder);
  const double countdown = settings().interstitial.countdownSeconds;
  EXPECT_EQ(screen->CountdownText(), "Close in " + std::to_string(static_cast<int>(countdown)));
  // An interstitial has no skip button at all, so this is null; a rewarded ad has one, which is
  // switched off later.
  EXPECT_EQ(screen->SkipButton(), nullptr);

  engine().Step(Frame);
  EXPECT_EQ(events.Names(), Strings{PaidEvent()}) << "paid once, right after the impression";
  EXPECT_NEAR(events.TimeOf("paid"), shownAt, Frame * 1.01);

  // A scene load does not take it away.
  engine().ResetScene("Next");
  ASSERT_EQ(Screen(), screen);
  // The ad's object belongs to the scene for survivors, which is why the reset above left it in
  // place.
  EXPECT_EQ(screen->GetObject().GetScene().GetKind(), Scene::Kind::Survivors);

  // With the frame already stepped, about 0.49 s is left. The label rounds up, so it reads 1
  // rather than 0 until the countdown is over.
  Run(countdown - 0.5);
  EXPECT_EQ(screen->CountdownText(), "Close in 1");
  EXPECT_FALSE(screen->CloseButton().ActiveSelf());
  EXPECT_TRUE(Press(screen->CloseButton())) << "where the button will be: taken, nothing happens";
  engine().Step(Frame);
  EXPECT_EQ(Screen(), screen);

  // With the two single frames stepped before, this ends about 0.02 s past the countdown.
  Run(0.5);
  EXPECT_TRUE(screen->CountdownOver());
  EXPECT_TRUE(screen->CloseButton().ActiveInHierarchy());
  EXPECT_EQ(events.Names(), Strings{PaidEvent()});
  EXPECT_TRUE(Press(screen->CloseButton()));
  EXPECT_EQ(Screen(), nullptr) << "off the screen at once";
  EXPECT_EQ(events.Names(), Strings{PaidEvent()}) << "the close comes from the frame";
  engine().Step(Frame);
  EXPECT_EQ(events.Names(), (Strings{PaidEvent(), "closed"}));
  // Leaves time for a second payment or close to appear, which would raise the count above two.
  Run(3);
  EXPECT_EQ(events.events.size(), 2u);
}

TEST_F(TestAdsProviderTest, ARewardedAdRewardsWhenItsCountdownEnds) {
  auto ad = LoadRewarded();
  ASSERT_TRUE(ad);
  AdEvents events;
  events.Watch(*ad);
  engine().SetTimeScale(0);
  const double shownAt = engine().RealTime();
  ad->Show(events.OnReward());
  TestAdScreen* screen = Screen();
  ASSERT_TRUE(screen);
  const double countdown = settings().rewarded.countdownSeconds;
  EXPECT_EQ(screen->CountdownText(), "Reward in " + std::to_string(static_cast<int>(countdown)));

  // Stops 0.05 s short of the end, and the 0.1 s run below crosses it. The first check shows that
  // the reward isn't early, the second that it comes without a press.
  Run(countdown - 0.05);
  EXPECT_EQ(events.Names(), Strings{PaidEvent()});
  EXPECT_EQ(screen->CountdownText(), "Reward in 1");
  ASSERT_TRUE(screen->SkipButton());
  EXPECT_TRUE(screen->SkipButton()->ActiveInHierarchy());
  Run(0.1);
  EXPECT_EQ(events.Names(), (Strings{PaidEvent(), RewardEvent()}));
  EXPECT_NEAR(events.TimeOf("reward"), shownAt + countdown, Frame * 1.01);
  EXPECT_EQ(screen->CountdownText(), settings().rewardedDoneText);
  // The skip button still exists but is inactive: once the reward is given, only the close button
  // is offered.
  EXPECT_FALSE(screen->SkipButton()->ActiveInHierarchy());
  EXPECT_TRUE(screen->CloseButton().ActiveInHierarchy());

  Press(screen->CloseButton());
  Run(1);
  EXPECT_EQ(events.Names(), (Strings{PaidEvent(), RewardEvent(), "closed"}));
}

TEST_F(TestAdsProviderTest, NoRewardWhenSkippedEarlyOrInTheModesWithout) {
  struct Case {
    const char* what;
    TestAdsMode mode;
    bool skip;  // else watched to the end and closed
    Strings events;
  };
  // No row expects a reward event. In LateReward mode, too, only the payment arrives after the
  // close.
  const Case cases[] = {
      {"skipped two seconds in", TestAdsMode::Normal, true, {PaidEvent(), "closed"}},
      {"no-reward mode, watched to the end", TestAdsMode::NoReward, false, {PaidEvent(), "closed"}},
      {"late-reward mode: paid only after the close", TestAdsMode::LateReward, false, {"closed", PaidEvent()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mode is set before the load, so each ad is both loaded and shown in the mode of its row.
    provider->SetMode(c.mode);
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    AdEvents events;
    events.Watch(*ad);
    ad->Show(events.OnReward());
    TestAdScreen* screen = Screen();
    ASSERT_TRUE(screen);
    if (c.skip) {
      // Shorter than the countdown, so the skip button is still there and the reward isn't due.
      Run(2);
      ASSERT_TRUE(screen->SkipButton());
      EXPECT_TRUE(Press(*screen->SkipButton()));
    } else {
      Run(settings().rewarded.countdownSeconds + 0.1);
      EXPECT_TRUE(Press(screen->CloseButton()));
    }
    EXPECT_EQ(Screen(), nullptr);
    // The closed event comes with this frame, so the time read next is the moment from which the
    // late payment is counted.
    engine().Step(Frame);
    const double closedAt = engine().RealTime();
    Run(settings().latePaidSeconds + 1);
    EXPECT_EQ(events.Names(), c.events);
    if (c.mode == TestAdsMode::LateReward) {
      EXPECT_NEAR(events.TimeOf("paid") - closedAt, settings().latePaidSeconds, Frame * 1.01);
    }
  }
}

TEST_F(TestAdsProviderTest, InFailShowModeShowRaisesFailedAndPutsNothingUp) {
  auto interstitial = LoadInterstitial();
  auto rewarded = LoadRewarded();
  ASSERT_TRUE(interstitial && rewarded);
  provider->SetMode("fail-show");  // applies to ads loaded before, too
  AdEvents events[2];
  events[0].Watch(*interstitial);
  events[1].Watch(*rewarded);
  interstitial->Show();
  rewarded->Show(events[1].OnReward());
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(events[0].events.empty() && events[1].events.empty()) << "nothing from inside Show";
  // Runs past the rewarded countdown, so a payment, reward or close that came in spite of the
  // failure would be recorded.
  Run(settings().rewarded.countdownSeconds + 1);
  // Both ads report 0. The second doesn't get 3, the code for another ad being up, because the
  // first never reached the screen.
  EXPECT_EQ(events[0].Names(), Strings{"failed 0"});
  EXPECT_EQ(events[1].Names(), Strings{"failed 0"});
  // A failed show uses the ad up as well; the caller has to load another.
  EXPECT_FALSE(rewarded->CanShowAd());
}

TEST_F(TestAdsProviderTest, ShownExpiredOrDestroyedAdsCannotShowAndDestroyedOnesRaiseNothing) {
  TestAdsSettings quick = settings();
  // Without a load wait, the age of each ad depends on the steps taken here and not on a random
  // draw.
  quick.loadSecondsMin = quick.loadSecondsMax = 0;
  quick.expireSeconds = 2;
  // Longer than the expiry of 2 s, so an ad loaded while this one shows is too old by the time
  // this one can be closed.
  quick.interstitial.countdownSeconds = 3;
  // From here on, settings() and PaidEvent() read the new provider.
  provider = std::make_unique<TestAdsProvider>(quick, TestAdsMode::Normal);

  auto first = LoadInterstitial(), second = LoadInterstitial();
  auto rewarded = LoadRewarded();
  AdEvents events[3];
  events[0].Watch(*first);
  events[1].Watch(*second);
  events[2].Watch(*rewarded);
  // The first show takes the screen at once, so the two calls after it fail although no frame has
  // run between them.
  first->Show();
  second->Show();
  rewarded->Show(events[2].OnReward());
  engine().Step(Frame);
  EXPECT_EQ(events[1].Names(), Strings{"failed 3"}) << "another ad is up";
  EXPECT_EQ(events[2].Names(), Strings{"failed 3"});

  auto third = LoadRewarded();
  Press(Screen()->CloseButton());  // not closable yet: stays
  Run(quick.interstitial.countdownSeconds);
  Press(Screen()->CloseButton());
  engine().Step(Frame);
  EXPECT_EQ(events[0].Names(), (Strings{PaidEvent(), "closed"}));
  // This ad is by now older than the two seconds as well, yet the code is 1 and not 2: having been
  // shown is decided before age.
  first->Show();
  engine().Step(Frame);
  EXPECT_EQ(events[0].Names().back(), "failed 1") << "shown already";

  AdEvents thirdEvents;
  thirdEvents.Watch(*third);
  EXPECT_FALSE(third->CanShowAd()) << "loaded more than two seconds ago";
  third->Show(thirdEvents.OnReward());
  engine().Step(Frame);
  EXPECT_EQ(thirdEvents.Names(), Strings{"failed 2"}) << "expired";

  // Destroyed while on show: it goes at once and nothing more comes.
  auto fresh = LoadRewarded();
  AdEvents freshEvents;
  freshEvents.Watch(*fresh);
  fresh->Show(freshEvents.OnReward());
  // Comes before the first frame after Show, so not even the payment has been raised.
  fresh->Destroy();
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_FALSE(fresh->CanShowAd());
  Run(quick.rewarded.countdownSeconds + 1);
  EXPECT_TRUE(freshEvents.events.empty());
}

TEST_F(TestAdsProviderTest, TheAdTakesEveryPressWhileItShows) {
  // The game's interface under it: one button over the whole screen.
  SceneObject& game = SceneObject::Create("Game interface");
  // The ad's canvas has to sort above this value to receive the presses first.
  game.AddComponent<Canvas>().sortingOrder = 500;
  SceneObject& button = SceneObject::Create("Jump", &game);
  auto& rect = button.AddComponent<RectTransform>();
  // Anchors in opposite corners with no extra size stretch the button over the whole canvas, so
  // each pixel tried below lies on it.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  button.AddComponent<Image>().raycastTarget = true;
  int gamePresses = 0;
  button.AddComponent<Button>().Pressed().Connect([&] { ++gamePresses; });

  auto ad = LoadInterstitial();
  ad->Show();
  // A grid of 25 points that reaches to one pixel from the edges, so a gap at the border of the ad
  // would let a press through to the button.
  for (float x : {1.0f, 320.0f, 640.0f, 1000.0f, 1279.0f})
    for (float y : {1.0f, 50.0f, 360.0f, 700.0f, 719.0f}) EXPECT_TRUE(PressPixel({x, y})) << x << ", " << y;
  EXPECT_EQ(gamePresses, 0);
  Run(settings().interstitial.countdownSeconds + 0.1);
  Press(Screen()->CloseButton());
  engine().Step(Frame);
  // This press gets through, which also shows that the button worked all along and that the zero
  // above was due to the ad.
  PressPixel({640, 360});
  EXPECT_EQ(gamePresses, 1) << "the ad is gone";
}

TEST_F(TestAdsProviderTest, ProvidersAreMadeByModeName) {
  // Walks the table of enum names, so a mode added to it is tested without a change here.
  for (const auto& [mode, name] : EnumNames<TestAdsMode>::Values) {
    auto made = MakeAdsProvider(name);
    auto* test = dynamic_cast<TestAdsProvider*>(made.get());
    ASSERT_TRUE(test) << name;
    EXPECT_EQ(test->Mode(), mode);
    EXPECT_EQ(ParseTestAdsMode(name), mode);
  }
  // These two names are not test modes, but MakeAdsProvider accepts them and returns another kind
  // of provider, whose loads answer with an error by the next frame.
  for (const char* name : {"none", "off"}) {
    auto made = MakeAdsProvider(name);
    EXPECT_EQ(dynamic_cast<TestAdsProvider*>(made.get()), nullptr) << name;
    LoadAnswer<RewardedAd> answer;
    made->LoadRewarded("unit", {}, answer.Callback());
    engine().Step(Frame);
    EXPECT_TRUE(answer.answered && !answer.ad && answer.error) << name << " never fills";
  }
  try {
    // The known name is "fail-load"; without the hyphen it must be refused and not matched
    // loosely.
    MakeAdsProvider("failload");
    ADD_FAILURE() << "an unknown mode was taken";
  } catch (const std::invalid_argument& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("'failload'"), std::string::npos) << message;
    // The message has to list each accepted name, including the two that are not test modes.
    for (const char* name : {"normal", "fail-load", "fail-show", "no-reward", "late-reward", "none", "off"})
      EXPECT_NE(message.find(name), std::string::npos) << message;
  }
  EXPECT_THROW(provider->SetMode("loud"), std::invalid_argument);
  // A refused name leaves the mode as it was.
  EXPECT_EQ(provider->Mode(), TestAdsMode::Normal);
}

}  // namespace
