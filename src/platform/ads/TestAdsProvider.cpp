/*
 * Plays the part of a mobile ad SDK inside the game. A load waits on a real-time timer, then hands
 * back an interface ad wrapping a shared TestAd, or an error. Showing that ad opens a TestAdScreen
 * and turns the screen's signals into the ad's events. The provider, its pending loads and its ads
 * hold one State together, so a mode change or an advertiser's turn is seen by them all. Paid,
 * failed and closed events are posted to the engine or put on a timer, so none is raised from
 * inside Show.
 */
#include "platform/ads/TestAdsProvider.h"

#include <stdexcept>
#include <utility>

#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"

namespace platform::ads {
namespace {

constexpr const char* Domain = "rollhop.ads.test";

using State = TestAdsProvider::State;

double Now() { return Engine::Current().RealTime(); }

std::string ModeNames() {
  std::string out;
  for (const auto& [mode, name] : EnumNames<TestAdsMode>::Values) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

// One loaded test ad, apart from the interface's ad object so that the screen's callbacks
// and posted events can outlive that object: once it is gone (or destroyed) they raise nothing.
class TestAd : public std::enable_shared_from_this<TestAd> {
 public:
  // The clock starts here, when the load timer fires, so the wait for the load does not count
  // towards expiry.
  TestAd(std::shared_ptr<State> state, AdKind kind) : m_State(std::move(state)), m_Kind(kind), m_LoadedAt(Now()) {}

  // Not owned: the interface ad passes itself in its constructor and null in its destructor, and
  // Raise checks for null.
  void Attach(FullScreenAd* ad) { m_Ad = ad; }

  // Covers only the ad's own state. Show can still refuse when another ad is on screen or in
  // fail-show mode.
  bool CanShow() const { return !m_Shown && !m_Destroyed && !Expired(); }

  // Final for this ad. The flag silences events already posted, and the screen goes without a
  // closed event.
  void Destroy() {
    m_Destroyed = true;
    if (TestAdScreen* screen = m_Screen.Get()) screen->Dismiss();
    m_Screen = nullptr;
  }

  void Show(std::function<void(const Reward&)> onReward) {
    // A destroyed ad ignores Show without even a failure event, since Raise would drop it anyway.
    if (m_Destroyed) return;
    // Read at show time, so a mode set after the load applies.
    const TestAdsMode mode = m_State->mode;
    std::optional<AdError> refusal;
    // The first match wins: an ad that was shown and has since expired reports code 1, not 2.
    if (m_Shown)
      refusal = AdError{1, Domain, "The ad has already been shown"};
    else if (Expired())
      refusal = AdError{2, Domain, "The ad has expired"};
    else if (Engine::Current().FindObjectOfType<TestAdScreen>())
      refusal = AdError{3, Domain, "Another ad is showing"};
    else if (mode == TestAdsMode::FailShow)
      refusal = AdError{0, Domain, "The test ad failed to show (fail-show mode)"};
    // Set before the refusal is handled, so a refused Show uses the ad up too: an expired ad
    // answers code 2 once, then code 1.
    m_Shown = true;
    // Each callback below holds this pointer, which keeps the TestAd alive after the interface ad
    // is gone.
    auto self = shared_from_this();
    if (refusal) {
      Engine::Current().Post([self, error = *refusal] {
        self->Raise([&](FullScreenAd& ad) { ad.FullScreenContentFailed().Emit(error); });
      });
      return;
    }
    const TestAdsSettings& s = m_State->settings;
    // The counter keeps growing and the remainder picks the entry: with 3 advertisers, shows 0, 1,
    // 2, 3 take entries 0, 1, 2, 0. Refused shows returned above and take no turn. The list must
    // not be empty.
    const TestAdvertiser& advertiser = s.advertisers[m_State->nextAdvertiser++ % s.advertisers.size()];
    TestAdScreen& screen = TestAdScreen::Open(s, m_Kind, advertiser);
    m_Screen = &screen;
    // Decided once per show, so switching the mode while the ad is up does not move its Paid
    // event.
    m_LatePaid = m_Kind == AdKind::Rewarded && mode == TestAdsMode::LateReward;
    if (!m_LatePaid) Engine::Current().Post([self] { self->RaisePaid(); });
    if (m_Kind == AdKind::Rewarded && mode == TestAdsMode::Normal && onReward)
      screen.CountdownEnded().Connect([self, onReward = std::move(onReward)] {
        // Checked when the countdown ends, not when connecting, because the ad may be destroyed
        // while its screen is counting.
        if (self->m_Ad && !self->m_Destroyed)
          onReward({self->m_State->settings.rewardType, self->m_State->settings.rewardAmount});
      });
    // Skip and close take the same path; the flag telling them apart is not needed, as the reward
    // hangs on the countdown alone.
    screen.CloseRequested().Connect([self](bool) { self->Close(); });
  }

 private:
  // The limit itself counts as expired: loaded at 100 with 3600 seconds to live, the ad is refused
  // from 3700 on.
  bool Expired() const { return Now() - m_LoadedAt >= m_State->settings.expireSeconds; }

  // Pressed on the screen: it goes at once, and the events follow as the frame's main-thread
  // work, as a mobile SDK's would.
  void Close() {
    TestAdScreen* screen = m_Screen.Get();
    // Close clears m_Screen, so a second press ends here and the closed event is posted once.
    if (!screen) return;
    screen->Dismiss();
    m_Screen = nullptr;
    Engine::Current().Post([self = shared_from_this()] {
      self->Raise([](FullScreenAd& ad) { ad.FullScreenContentClosed().Emit(); });
      // The wait starts after the closed handlers have run, so a late Paid follows Closed. If a
      // handler destroys the ad, RaisePaid still runs but raises nothing.
      if (self->m_LatePaid)
        Engine::Current().AddRealTimer(self->m_State->settings.latePaidSeconds, [self] { self->RaisePaid(); });
    });
  }

  void RaisePaid() {
    const TestAdsSettings& s = m_State->settings;
    const AdValue value{s.paidMicros, s.currencyCode, s.paidPrecision};
    Raise([&](FullScreenAd& ad) { ad.Paid().Emit(value); });
  }

  template <class F>
  void Raise(F&& emit) {
    if (m_Ad && !m_Destroyed) emit(*m_Ad);
  }

  std::shared_ptr<State> m_State;
  AdKind m_Kind;
  double m_LoadedAt;
  FullScreenAd* m_Ad = nullptr;
  Ref<TestAdScreen> m_Screen;
  bool m_Shown = false, m_Destroyed = false, m_LatePaid = false;
};

class TestInterstitialAd final : public InterstitialAd {
 public:
  explicit TestInterstitialAd(std::shared_ptr<TestAd> ad) : m_Ad(std::move(ad)) { m_Ad->Attach(this); }
  ~TestInterstitialAd() override { m_Ad->Attach(nullptr); }
  bool CanShowAd() const override { return m_Ad->CanShow(); }
  void Destroy() override { m_Ad->Destroy(); }
  // The null becomes an empty function, which Show tests before connecting a reward.
  void Show() override { m_Ad->Show(nullptr); }

 private:
  std::shared_ptr<TestAd> m_Ad;
};

class TestRewardedAd final : public RewardedAd {
 public:
  explicit TestRewardedAd(std::shared_ptr<TestAd> ad) : m_Ad(std::move(ad)) { m_Ad->Attach(this); }
  ~TestRewardedAd() override { m_Ad->Attach(nullptr); }
  bool CanShowAd() const override { return m_Ad->CanShow(); }
  void Destroy() override { m_Ad->Destroy(); }
  void Show(std::function<void(const Reward&)> onReward) override { m_Ad->Show(std::move(onReward)); }

 private:
  std::shared_ptr<TestAd> m_Ad;
};

template <class Ad, class Done>
void Load(const std::shared_ptr<State>& state, AdKind kind, Done done) {
  const TestAdsSettings& s = state->settings;
  // Scales the draw to 0 through 1, both ends included. With a range of 0.8 to 1.5 seconds, u =
  // 0.5 gives a delay of 1.15.
  const double u = static_cast<double>(state->random() - std::minstd_rand::min()) /
                   static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
  const double delay = s.loadSecondsMin + (s.loadSecondsMax - s.loadSecondsMin) * u;
  // Fixed when the load is asked for; a mode change during the wait does not alter the answer.
  const bool fails = state->mode == TestAdsMode::FailLoad;
  // The timer holds its own share of the state, so it does not need the provider to be alive when
  // it fires.
  Engine::Current().AddRealTimer(delay, [state, kind, fails, done = std::move(done)] {
    if (fails)
      done(nullptr, AdError{3, Domain, "No fill (fail-load mode)"});
    else
      done(std::make_shared<Ad>(std::make_shared<TestAd>(state, kind)), std::nullopt);
  });
}

}  // namespace

// An unknown name "x" throws "unknown test ads mode 'x': expected normal, fail-load, fail-show,
// no-reward, late-reward".
TestAdsMode ParseTestAdsMode(std::string_view name) {
  if (auto mode = EnumFromString<TestAdsMode>(name)) return *mode;
  throw std::invalid_argument("unknown test ads mode '" + std::string(name) + "': expected " + ModeNames());
}

TestAdsProvider::TestAdsProvider(TestAdsMode mode)
    : TestAdsProvider(TestAdsSettings::Load(TestAdsSettings::File(Engine::Current().DataDir())), mode) {}

// Takes the settings as given, without the checks that TestAdsSettings::Load makes. The same seed
// repeats the same draws for the load times.
TestAdsProvider::TestAdsProvider(TestAdsSettings settings, TestAdsMode mode, uint32_t seed)
    : m_State(std::make_shared<State>(State{std::move(settings), mode, std::minstd_rand(seed), 0})) {}

TestAdsProvider::~TestAdsProvider() = default;

TestAdsMode TestAdsProvider::Mode() const { return m_State->mode; }
void TestAdsProvider::SetMode(TestAdsMode mode) { m_State->mode = mode; }
// Parsing throws before the assignment, so an unknown name leaves the mode as it was.
void TestAdsProvider::SetMode(std::string_view name) { m_State->mode = ParseTestAdsMode(name); }
const TestAdsSettings& TestAdsProvider::Settings() const { return m_State->settings; }

void TestAdsProvider::Initialize(std::function<void(const InitializationStatus&)> done) {
  Engine::Current().Post([done = std::move(done), mode = m_State->mode] { done({"test ads, " + EnumToString(mode)}); });
}

// The ad unit and the request play no part: every id gets the same kind of test ad.
void TestAdsProvider::LoadInterstitial(const std::string&, const AdRequest&, InterstitialLoadCallback done) {
  Load<TestInterstitialAd>(m_State, AdKind::Interstitial, std::move(done));
}

void TestAdsProvider::LoadRewarded(const std::string&, const AdRequest&, RewardedLoadCallback done) {
  Load<TestRewardedAd>(m_State, AdKind::Rewarded, std::move(done));
}

}  // namespace platform::ads
