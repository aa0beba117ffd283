/*
 * Plays out ads from scripts: a load takes a script, answers by timer, and on a fill hands out an
 * ad object whose show, reward, payment and close follow that script. The public ad objects are
 * thin shells over a ScriptedAd, which does the work and reaches its shell through a pointer that
 * the shell clears when it dies. The provider, its ads and the load timers share one State, which
 * keeps the records, the counters and the hook that closes the open ad.
 */
#include "platform/ads/ScriptedAdsProvider.h"

#include <utility>

#include "platform/core/Engine.h"

namespace platform::ads {

namespace {

constexpr const char* Domain = "rollhop.ads.scripted";

// Relies on AdKind having the values 0 and 1, which index the two-element arrays in State. A third
// kind needs larger arrays.
size_t Index(AdKind kind) { return static_cast<size_t>(kind); }
double Now() { return Engine::Current().RealTime(); }

}  // namespace

// Shared by pointer so that a load or initialize timer still has valid state if it fires after the
// provider is gone. The arrays hold one entry per AdKind, addressed through Index.
struct ScriptedAdsProvider::State {
  std::deque<ScriptedLoad> queued[2];
  ScriptedLoad defaults[2] = {ScriptedLoad::Fill(), ScriptedLoad::Fill()};
  double initializeDelay = 0;
  int initializeCalls = 0;
  bool initialized = false;
  std::vector<LoadCall> loads;
  std::vector<ShowCall> shows;
  int pending = 0;
  int destroys[2] = {0, 0};
  int live[2] = {0, 0};
  std::function<void()> closeShowing;  // set while an ad is open
};

namespace {

using State = ScriptedAdsProvider::State;

// One scripted ad's life, apart from the interface's ad object so that timers and posted
// work can outlive that object: once it is gone (or destroyed) they raise nothing.
class ScriptedAd : public std::enable_shared_from_this<ScriptedAd> {
 public:
  ScriptedAd(std::shared_ptr<State> state, AdKind kind, std::string unit, ScriptedLoad script)
      : m_State(std::move(state)), m_Kind(kind), m_Unit(std::move(unit)), m_Script(std::move(script)) {
    // The ad is built when its load answers, so expiry counts from then: asked at 10 s with a
    // delay of 2 and an expiry of 5, it answers at about 12 and stops being showable at about 17.
    if (m_Script.expireAfterSeconds) m_ExpiresAt = Now() + *m_Script.expireAfterSeconds;
    ++m_State->live[Index(m_Kind)];
  }

  void Attach(FullScreenAd* ad) { m_Ad = ad; }

  bool CanShow() const { return !m_Shown && !m_Destroyed && !Expired(); }

  // Repeated calls count once. An open ad also gives up its place as the showing ad, without a
  // closed event, since Raise is silent from here on.
  void Destroy() {
    if (m_Destroyed) return;
    m_Destroyed = true;
    ++m_State->destroys[Index(m_Kind)];
    --m_State->live[Index(m_Kind)];
    if (m_Open) EndOpen();
  }

  void Show(std::function<void(const Reward&)> onReward) {
    if (m_Destroyed) return;
    m_State->shows.push_back({m_Kind, m_Unit, Now()});
    const ScriptedShow& s = m_Script.show;
    std::optional<AdError> refusal;
    // The first matching reason wins, so an ad that was shown and has since expired reports that
    // it was already shown.
    if (m_Shown)
      refusal = AdError{1, Domain, "The ad has already been shown"};
    else if (Expired())
      refusal = AdError{2, Domain, "The ad has expired"};
    else if (m_State->closeShowing)
      refusal = AdError{3, Domain, "Another ad is showing"};
    else if (s.failWith)
      refusal = *s.failWith;
    // Set for refused shows too: an ad turned away because another was open cannot be tried again,
    // and CanShow is false from now on.
    m_Shown = true;
    if (refusal) {
      // The failure is posted so that handlers do not run inside Show. Capturing self keeps the
      // ad's record alive until then, even if its shell is dropped.
      Engine::Current().Post([self = shared_from_this(), error = *refusal] {
        self->Raise([&](FullScreenAd& ad) { ad.FullScreenContentFailed().Emit(error); });
      });
      return;
    }
    m_Open = true;
    // Held weakly because the ad owns a reference to State: a strong one stored in State would
    // form a cycle.
    m_State->closeShowing = [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->Close(true);
    };
    // The timers below hold the ad strongly, so it lives until the last of them has fired; each
    // checks on firing whether its event still applies.
    auto self = shared_from_this();
    if (s.paid == ScriptedShow::PaidWhen::AtImpression) After(s.paidDelaySeconds, [self] { self->RaisePaid(); });
    // Interstitials pass a null onReward and get no reward timer. With the reward due at 2 s and
    // the close at 1 s, the timer finds the ad no longer open and gives nothing.
    if (onReward && s.reward == ScriptedShow::RewardWhen::BeforeClose)
      After(s.rewardAfterSeconds, [self, onReward = std::move(onReward)] {
        if (self->m_Open && self->m_Ad && !self->m_Destroyed) onReward(self->m_Script.show.rewardValue);
      });
    if (s.closeAfterSeconds) After(*s.closeAfterSeconds, [self] { self->Close(false); });
  }

  /// A close asked from outside a frame (a test standing in for the player) has its events
  /// posted, so that they come as the frame's main-thread work, as an SDK's would.
  void Close(bool deferEvents) {
    if (!m_Open) return;
    // Comes before the events so that a closed handler can show another ad at once; otherwise that
    // ad would be refused because one is showing.
    EndOpen();
    auto events = [self = shared_from_this()] {
      self->Raise([](FullScreenAd& ad) { ad.FullScreenContentClosed().Emit(); });
      // The payment delay starts once the closed handlers have run. If one of them destroys the
      // ad, the timer still fires but Raise drops the payment.
      if (self->m_Script.show.paid == ScriptedShow::PaidWhen::AfterClose)
        self->After(self->m_Script.show.paidDelaySeconds, [self] { self->RaisePaid(); });
    };
    if (deferEvents)
      Engine::Current().Post(std::move(events));
    else
      events();
  }

 private:
  bool Expired() const { return m_ExpiresAt && Now() >= *m_ExpiresAt; }

  void EndOpen() {
    m_Open = false;
    m_State->closeShowing = nullptr;
  }

  void After(double seconds, std::function<void()> fn) { Engine::Current().AddRealTimer(seconds, std::move(fn)); }

  void RaisePaid() {
    Raise([this](FullScreenAd& ad) { ad.Paid().Emit(m_Script.show.value); });
  }

  // Every event to the shell goes through here, so none is raised after Destroy or once the shell
  // has detached.
  template <class F>
  void Raise(F&& emit) {
    if (m_Ad && !m_Destroyed) emit(*m_Ad);
  }

  std::shared_ptr<State> m_State;
  AdKind m_Kind;
  std::string m_Unit;
  ScriptedLoad m_Script;
  FullScreenAd* m_Ad = nullptr;
  std::optional<double> m_ExpiresAt;
  bool m_Shown = false, m_Open = false, m_Destroyed = false;
};

class ScriptedInterstitialAd final : public InterstitialAd {
 public:
  explicit ScriptedInterstitialAd(std::shared_ptr<ScriptedAd> ad) : m_Ad(std::move(ad)) { m_Ad->Attach(this); }
  // Detaching keeps timers that outlive this object from reaching it through a dangling pointer.
  // It does not count as a Destroy, so the live count stays as it is.
  ~ScriptedInterstitialAd() override { m_Ad->Attach(nullptr); }
  bool CanShowAd() const override { return m_Ad->CanShow(); }
  void Destroy() override { m_Ad->Destroy(); }
  void Show() override { m_Ad->Show(nullptr); }

 private:
  std::shared_ptr<ScriptedAd> m_Ad;
};

class ScriptedRewardedAd final : public RewardedAd {
 public:
  explicit ScriptedRewardedAd(std::shared_ptr<ScriptedAd> ad) : m_Ad(std::move(ad)) { m_Ad->Attach(this); }
  ~ScriptedRewardedAd() override { m_Ad->Attach(nullptr); }
  bool CanShowAd() const override { return m_Ad->CanShow(); }
  void Destroy() override { m_Ad->Destroy(); }
  void Show(std::function<void(const Reward&)> onReward) override { m_Ad->Show(std::move(onReward)); }

 private:
  std::shared_ptr<ScriptedAd> m_Ad;
};

// Records the request, picks its script and schedules the answer. A queued script is used up,
// while the default is copied and serves again.
template <class Ad, class Done>
void Load(const std::shared_ptr<State>& state, AdKind kind, const std::string& unit, const AdRequest& request,
          Done done) {
  state->loads.push_back({kind, unit, request, Now(), state->initialized});
  auto& queue = state->queued[Index(kind)];
  ScriptedLoad script = queue.empty() ? state->defaults[Index(kind)] : std::move(queue.front());
  if (!queue.empty()) queue.pop_front();
  ++state->pending;
  // The load stays counted as pending for good, and done is dropped without being called.
  if (!script.answers) return;
  // Read before script is moved into the closure, because the order in which call arguments are
  // evaluated is not fixed.
  const double delay = script.delaySeconds;
  Engine::Current().AddRealTimer(delay, [state, kind, unit, script = std::move(script), done = std::move(done)] {
    --state->pending;
    if (!script.fill) {
      done(nullptr, script.error);
      return;
    }
    done(std::make_shared<Ad>(std::make_shared<ScriptedAd>(state, kind, unit, script)), std::nullopt);
  });
}

}  // namespace

ScriptedLoad ScriptedLoad::Fill(ScriptedShow show, double delaySeconds) {
  ScriptedLoad load;
  load.delaySeconds = delaySeconds;
  load.show = std::move(show);
  return load;
}

ScriptedLoad ScriptedLoad::NoFill(double delaySeconds, AdError error) {
  ScriptedLoad load;
  load.fill = false;
  load.delaySeconds = delaySeconds;
  load.error = std::move(error);
  return load;
}

ScriptedLoad ScriptedLoad::Never() {
  ScriptedLoad load;
  load.answers = false;
  return load;
}

ScriptedAdsProvider::ScriptedAdsProvider() : m_State(std::make_shared<State>()) {}
ScriptedAdsProvider::~ScriptedAdsProvider() = default;

void ScriptedAdsProvider::Queue(AdKind kind, ScriptedLoad load) {
  m_State->queued[Index(kind)].push_back(std::move(load));
}
void ScriptedAdsProvider::SetDefault(AdKind kind, ScriptedLoad load) {
  m_State->defaults[Index(kind)] = std::move(load);
}
size_t ScriptedAdsProvider::Queued(AdKind kind) const { return m_State->queued[Index(kind)].size(); }
void ScriptedAdsProvider::SetInitializeDelay(double seconds) { m_State->initializeDelay = seconds; }

bool ScriptedAdsProvider::CloseShowing() {
  if (!m_State->closeShowing) return false;
  // Runs from a copy because EndOpen resets the stored function, which would otherwise be
  // destroyed while executing.
  auto close = m_State->closeShowing;  // the close clears it
  close();
  return true;
}

bool ScriptedAdsProvider::IsShowing() const { return static_cast<bool>(m_State->closeShowing); }

int ScriptedAdsProvider::InitializeCalls() const { return m_State->initializeCalls; }
bool ScriptedAdsProvider::Initialized() const { return m_State->initialized; }
const std::vector<ScriptedAdsProvider::LoadCall>& ScriptedAdsProvider::Loads() const { return m_State->loads; }

int ScriptedAdsProvider::LoadCount(AdKind kind) const {
  int n = 0;
  for (const LoadCall& call : m_State->loads) n += call.kind == kind;
  return n;
}

int ScriptedAdsProvider::PendingLoads() const { return m_State->pending; }
const std::vector<ScriptedAdsProvider::ShowCall>& ScriptedAdsProvider::Shows() const { return m_State->shows; }

int ScriptedAdsProvider::ShowCount(AdKind kind) const {
  int n = 0;
  for (const ShowCall& call : m_State->shows) n += call.kind == kind;
  return n;
}

int ScriptedAdsProvider::DestroyCount(AdKind kind) const { return m_State->destroys[Index(kind)]; }
int ScriptedAdsProvider::LiveAds(AdKind kind) const { return m_State->live[Index(kind)]; }

void ScriptedAdsProvider::Initialize(std::function<void(const InitializationStatus&)> done) {
  ++m_State->initializeCalls;
  Engine::Current().AddRealTimer(m_State->initializeDelay, [state = m_State, done = std::move(done)] {
    // Set before done runs, so that loads started from inside the callback are recorded as coming
    // after initialization.
    state->initialized = true;
    done({"scripted ads"});
  });
}

void ScriptedAdsProvider::LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                           InterstitialLoadCallback done) {
  Load<ScriptedInterstitialAd>(m_State, AdKind::Interstitial, adUnitId, request, std::move(done));
}

void ScriptedAdsProvider::LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                                       RewardedLoadCallback done) {
  Load<ScriptedRewardedAd>(m_State, AdKind::Rewarded, adUnitId, request, std::move(done));
}

}  // namespace platform::ads
