#include "game/ads/AdMob.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "game/flow/StateGraphManager.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/Singleton.h"
#include "game/utils/Locks.h"
#include "game/utils/Promises.h"
#include "platform/async/Delay.h"
#include "platform/core/Log.h"

namespace game::components {
namespace {

using platform::ads::AdError;
using platform::ads::AdsProvider;
using Events = StateGraphVariables::Events;

// The waits before a load and after a failed interstitial load, in real seconds.
constexpr double LoadWait = 0.1;
// How often a running break from ads is stored, in seconds of play.
constexpr int32_t BreakStoreSeconds = 10;

// The pointer must not be null, since rethrowing a null exception_ptr is undefined; Watch calls
// this only once it holds an error.
void LogFailure(std::exception_ptr error, const char* where) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    platform::Log::Error(fmt::format("AdMob: {}: {}", where, e.what()));
  } catch (...) {
    platform::Log::Error(fmt::format("AdMob: {}: unknown error", where));
  }
}

// A promise that ends when the ad closes (no error) or fails to show (its error).
std::shared_ptr<utils::Promise<std::optional<AdError>>> CloseOf(platform::ads::FullScreenAd& ad) {
  // The executor keeps a bare reference to the ad, so someone must own the ad while the promise is
  // in use. Watch does, through the shared pointer it takes by value.
  return std::make_shared<utils::Promise<std::optional<AdError>>>(
      [&ad](std::function<void(std::optional<AdError>)> resolve, auto) {
        ad.FullScreenContentClosed().Connect([resolve] { resolve(std::nullopt); });
        ad.FullScreenContentFailed().Connect([resolve](const AdError& e) { resolve(e); });
      });
}

// Awaits the task and says whether to go on: false when it was cancelled because the service
// went (the end of the game), which is no error worth logging.
template <class T>
platform::Task<bool> Ended(platform::Task<T> task, std::shared_ptr<bool> alive) {
  // Even a task that finished normally gives false once the service has gone, so callers need just
  // the one test. A cancellation while the service still lives is passed on as an error.
  try {
    co_await task;
  } catch (const platform::TaskCanceledError&) {
    if (!*alive) co_return false;
    throw;
  }
  co_return *alive;
}

void Raise(Events event) { StateGraphManager::Instance().TriggerGraphEvent(event); }

// Without the run's status and timer (a service on its own) there is no break to keep.
bool HasStatus() { return Singleton<GameStatus>::Instantiated() && Singleton<GameTimer>::Instantiated(); }

}  // namespace

void AdMob::Describe(platform::Fields<AdMob>& f) {
  f.Add("rewardedAdUnitId", &AdMob::rewardedAdUnitId)
      .Add("interstitialAdUnitId", &AdMob::interstitialAdUnitId)
      .Add("interstitialTimeInterval", &AdMob::interstitialTimeInterval)
      .Add("disableAdsSecondsInterval", &AdMob::disableAdsSecondsInterval)
      .Add("disableAdsSecondsDuration", &AdMob::disableAdsSecondsDuration)
      .Add("waitForEarnRewardedSeconds", &AdMob::waitForEarnRewardedSeconds);
}

AdMob& AdMob::Instance() { return Singleton<AdMob>::Instance(); }
AdMob* AdMob::InstanceOrNull() { return Singleton<AdMob>::Instantiated() ? &Singleton<AdMob>::Instance() : nullptr; }

AdMob::AdMob() = default;

// Makes a source for a provider callback that may never come. The closures hide T, so sources of
// different types fit one list, and the destructor can cancel whatever still waits; without that,
// a coroutine could stay suspended after the service has gone.
template <class T>
platform::TaskCompletionSource<T> AdMob::Pending() {
  // Those answered already need no ending: the list stays as short as what is pending.
  std::erase_if(m_Abandon, [](const Abandon& a) { return a.done(); });
  platform::TaskCompletionSource<T> source;
  m_Abandon.push_back({[source] { return source.GetTask().IsDone(); }, [source]() mutable { source.TrySetCanceled(); }});
  return source;
}

// The flag is lowered before anything is cancelled: a coroutine that wakes because of a
// cancellation must already read false and leave without using this object.
AdMob::~AdMob() {
  *m_Alive = false;
  m_Cancel.Cancel();
  for (auto& abandon : m_Abandon) abandon.cancel();
  if (m_CloseRewardedPromise) m_CloseRewardedPromise->Cancel();
  if (m_EarnRewardedPromise) m_EarnRewardedPromise->Cancel();
  if (m_CloseInterstitialPromise) m_CloseInterstitialPromise->Cancel();
}

void AdMob::Awake() {
  if (!Singleton<AdMob>::Register(this, true)) return;
  ResumeAdsBreak();
  platform::Spawn(StartUp(m_Alive));
}

// Kept as seconds of play left rather than a clock time: the break is measured in play, a
// clock set back cannot stretch it, and a game closed for a while keeps what it had.
void AdMob::ResumeAdsBreak() {
  m_StoredBreakLeft = DataStorage::GetDisableAdsSecondsLeft();
  const float left = std::clamp(static_cast<float>(m_StoredBreakLeft), 0.0f, disableAdsSecondsDuration);
  if (left > 0 && HasStatus()) GameStatus::Instance().ResumeDisableAds(left, disableAdsSecondsDuration);
}

// Written as the break begins, every BreakStoreSeconds of play while it runs and when it ends:
// a game killed meanwhile gives back at most that much.
void AdMob::StoreAdsBreak() {
  if (!HasStatus()) return;
  const float left = GameStatus::Instance().DisableAdsSecondsLeft(disableAdsSecondsDuration);
  const auto stored = static_cast<int32_t>(std::ceil(left));
  if (stored == m_StoredBreakLeft) return;
  if (stored > m_StoredBreakLeft || stored == 0 || stored <= m_StoredBreakLeft - BreakStoreSeconds) {
    DataStorage::SetDisableAdsSecondsLeft(stored);
    m_StoredBreakLeft = stored;
  }
}

platform::Task<void> AdMob::StartUp(Alive alive) {
  auto initialised = Pending<platform::ads::InitializationStatus>();
  AdsProvider::Current().Initialize(
      [initialised](const platform::ads::InitializationStatus& status) mutable { initialised.TrySetResult(status); });
  platform::Task<bool> initDone = Ended(initialised.GetTask(), alive);
  const bool ready = co_await initDone;
  if (!ready) co_return;
  LoadInterstitial();
  LoadRewarded();
}

bool AdMob::CanShowRewarded() const { return m_RewardedAd && m_RewardedAd->CanShowAd(); }
// Can be asked at any time: without a service the answer is false.
bool AdMob::RewardedReady() {
  const AdMob* ads = InstanceOrNull();
  return ads && ads->CanShowRewarded();
}

bool AdMob::CanShowInterstitial() const { return m_InterstitialAd && m_InterstitialAd->CanShowAd(); }

void AdMob::ShowRewarded(RewardedClosed onClosed) {
  if (!CanShowRewarded()) {
    m_LastRewardedResult = RewardedResult::Failed;
    return;
  }
  m_LastRewardedResult = RewardedResult::None;
  platform::Spawn(ShowAd(true, std::move(onClosed), {}, m_Alive));
}

void AdMob::ShowInterstitial(InterstitialClosed onClosed) {
  if (CanShowInterstitial()) platform::Spawn(ShowAd(false, {}, std::move(onClosed), m_Alive));
}

void AdMob::Update() {
  StoreAdsBreak();
  // A shown ad is replaced by its result watcher; one that went stale unshown has no watcher
  // left to do it, and its kind would be missing until the next start.
  if (m_RewardedAd && !m_RewardedLoading && !m_RewardedShown && !m_RewardedAd->CanShowAd()) LoadRewarded();
  if (m_InterstitialAd && !m_InterstitialLoading && !m_InterstitialShown && !m_InterstitialAd->CanShowAd())
    LoadInterstitial();
}

platform::Task<void> AdMob::ShowAd(bool rewarded, RewardedClosed onRewardedClosed, InterstitialClosed onInterstitialClosed,
                                   Alive alive) {
  if (m_InUse) {
    // The ad on screen keeps its own result; this request only learns it failed.
    if (rewarded) m_LastRewardedResult = RewardedResult::Failed;
    Raise(Events::OnAdFailedToShow);
    platform::Log::Error("AdMob in use already");
    co_return;
  }
  m_InUse = true;
  if (!rewarded) {
    m_InterstitialShown = true;
    m_OnInterstitialClosed = std::move(onInterstitialClosed);
    m_InterstitialAd->Show();
    co_return;
  }
  m_RewardedShown = true;
  m_OnRewardedClosed = std::move(onRewardedClosed);
  auto reward = Pending<platform::ads::Reward>();
  m_RewardedAd->Show([reward](const platform::ads::Reward& r) mutable { reward.TrySetResult(r); });
  platform::Task<bool> rewardDone = Ended(reward.GetTask(), alive);
  const bool earned = co_await rewardDone;
  if (!earned) co_return;
  if (m_EarnRewardedPromise) m_EarnRewardedPromise->Complete();
}

void AdMob::LoadRewarded() {
  m_RewardedLoading = true;
  utils::Locks::AwaitLockBlock(*m_LoadLock, [this, alive = m_Alive, lock = m_LoadLock] {
    return *alive ? RewardedLoadRun(alive) : platform::CompletedTask();
  });
}

void AdMob::LoadInterstitial() {
  m_InterstitialLoading = true;
  utils::Locks::AwaitLockBlock(*m_LoadLock, [this, alive = m_Alive, lock = m_LoadLock] {
    return *alive ? InterstitialLoadRun(alive) : platform::CompletedTask();
  });
}

platform::Task<void> AdMob::RewardedLoadRun(Alive alive) {
  if (m_CloseRewardedPromise) m_CloseRewardedPromise->Cancel();
  if (m_EarnRewardedPromise) m_EarnRewardedPromise->Cancel();
  m_CloseRewardedPromise.reset();
  m_EarnRewardedPromise.reset();
  if (m_RewardedAd) m_RewardedAd->Destroy();
  m_RewardedAd.reset();
  platform::ads::AdRequest request;
  platform::Task<bool> waited = Ended(platform::Delay(LoadWait, m_Cancel.Token()), alive);
  const bool waitedOut = co_await waited;
  if (!waitedOut) co_return;
  auto loaded = Pending<std::pair<std::shared_ptr<platform::ads::RewardedAd>, std::optional<AdError>>>();
  AdsProvider::Current().LoadRewarded(
      rewardedAdUnitId, request,
      [loaded](std::shared_ptr<platform::ads::RewardedAd> ad, std::optional<AdError> error) mutable {
        loaded.TrySetResult(std::make_pair(std::move(ad), std::move(error)));
      });
  platform::Task<bool> answered = Ended(loaded.GetTask(), alive);
  const bool hasAnswer = co_await answered;
  if (!hasAnswer) co_return;
  auto result = loaded.GetTask().Result();
  if (result.second || !result.first) {
    LoadRewarded();
    co_return;
  }
  m_RewardedAd = result.first;
  m_RewardedShown = false;
  m_RewardedLoading = false;
  platform::Spawn(HandleOnEarnRewarded(m_RewardedAd, alive));
}

platform::Task<void> AdMob::InterstitialLoadRun(Alive alive) {
  if (m_CloseInterstitialPromise) m_CloseInterstitialPromise->Cancel();
  m_CloseInterstitialPromise.reset();
  if (m_InterstitialAd) m_InterstitialAd->Destroy();
  m_InterstitialAd.reset();
  platform::ads::AdRequest request;
  platform::Task<bool> waited = Ended(platform::Delay(LoadWait, m_Cancel.Token()), alive);
  const bool waitedOut = co_await waited;
  if (!waitedOut) co_return;
  auto loaded = Pending<std::pair<std::shared_ptr<platform::ads::InterstitialAd>, std::optional<AdError>>>();
  AdsProvider::Current().LoadInterstitial(
      interstitialAdUnitId, request,
      [loaded](std::shared_ptr<platform::ads::InterstitialAd> ad, std::optional<AdError> error) mutable {
        loaded.TrySetResult(std::make_pair(std::move(ad), std::move(error)));
      });
  platform::Task<bool> answered = Ended(loaded.GetTask(), alive);
  const bool hasAnswer = co_await answered;
  if (!hasAnswer) co_return;
  auto result = loaded.GetTask().Result();
  if (result.second || !result.first) {
    platform::Task<bool> held = Ended(platform::Delay(LoadWait, m_Cancel.Token()), alive);  // still holding the lock
    const bool heldOut = co_await held;
    if (!heldOut) co_return;
    LoadInterstitial();
    co_return;
  }
  m_InterstitialAd = result.first;
  m_InterstitialShown = false;
  m_InterstitialLoading = false;
  platform::Spawn(HandleOnInterstitialClose(m_InterstitialAd, alive));
}

// A plain function, not a coroutine: the close promise is in place before Watch starts and reads
// it. The ad is dereferenced before it is moved away.
platform::Task<void> AdMob::HandleOnInterstitialClose(std::shared_ptr<platform::ads::InterstitialAd> ad, Alive alive) {
  m_CloseInterstitialPromise = CloseOf(*ad);
  return Watch(false, std::move(ad), std::move(alive));
}

// What follows a result, for either kind: the next load, and the service free again. A watcher
// that failed frees it too, and loads afresh, unless a newer ad already took this one's place.
platform::Task<void> AdMob::Watch(bool rewarded, std::shared_ptr<platform::ads::FullScreenAd> ad, Alive alive) {
  std::exception_ptr error;
  try {
    platform::Task<void> result = rewarded ? WaitRewardedResult(alive) : WaitInterstitialResult(alive);
    co_await result;
    if (!*alive) co_return;
    Load(rewarded);
    m_InUse = false;
  } catch (...) {
    error = std::current_exception();
  }
  if (!error || !*alive) co_return;
  LogFailure(error, rewarded ? "rewarded result" : "interstitial result");
  // If a newer ad has been stored, its own watcher looks after the flag and the next load, so this
  // one leaves both alone.
  const bool current = rewarded ? m_RewardedAd == ad : m_InterstitialAd == ad;
  if (current) {
    m_InUse = false;
    Load(rewarded);
  }
}

void AdMob::Load(bool rewarded) {
  if (rewarded) LoadRewarded();
  else LoadInterstitial();
}

platform::Task<void> AdMob::WaitInterstitialResult(Alive alive) {
  std::shared_ptr<ClosePromise> close = m_CloseInterstitialPromise;
  std::optional<AdError> failed = co_await close->Start();
  if (!*alive) co_return;
  InterstitialClosed onClosed = std::exchange(m_OnInterstitialClosed, {});
  if (failed) {
    platform::Log::Error(failed->message);
    Raise(Events::OnAdFailedToShow);
  } else {
    if (onClosed) onClosed();
    Raise(Events::OnInterstitialClosed);
  }
}

platform::Task<void> AdMob::HandleOnEarnRewarded(std::shared_ptr<platform::ads::RewardedAd> ad, Alive alive) {
  m_CloseRewardedPromise = CloseOf(*ad);
  // The promise can be fulfilled in two ways: by the ad's Paid signal here, or by ShowAd when the
  // reward callback arrives.
  m_EarnRewardedPromise = std::make_shared<utils::Promise<>>([&ad = *ad](std::function<void()> resolve, auto) {
    ad.Paid().Connect([resolve](const platform::ads::AdValue&) { resolve(); });
  });
  return Watch(true, std::move(ad), std::move(alive));
}

platform::Task<void> AdMob::WaitRewardedResult(Alive alive) {
  std::shared_ptr<ClosePromise> close = m_CloseRewardedPromise;
  std::shared_ptr<utils::Promise<>> earn = m_EarnRewardedPromise;
  std::optional<AdError> failed = co_await close->Start();
  if (!*alive) co_return;
  RewardedClosed onClosed = std::exchange(m_OnRewardedClosed, {});
  if (failed) {
    m_LastRewardedResult = RewardedResult::Failed;
    platform::Log::Error(failed->message);
    Raise(Events::OnAdFailedToShow);
    co_return;
  }
  platform::Task<void> earned = earn->Start();
  if (onClosed) onClosed(earned.IsCompleted());
  std::vector<platform::Task<void>> racing;  // not built inside the await: g++ 12 miscompiles that
  racing.push_back(earned);
  racing.push_back(platform::Delay(waitForEarnRewardedSeconds, m_Cancel.Token()));
  platform::Task<size_t> race = platform::WhenAny<void>(racing);
  size_t first = co_await race;
  if (!*alive) co_return;
  if (first == 0 && earned.IsCompleted()) {
    m_LastRewardedResult = RewardedResult::Watched;
    Raise(Events::OnRewardedWatched);
    GameStatus::Instance().RewardedWatched();
  } else {
    m_LastRewardedResult = RewardedResult::Skipped;
    Raise(Events::OnAdFailedToShow);
  }
}

}  // namespace game::components
