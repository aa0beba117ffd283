#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/utils/Promise.h"
#include "platform/ads/Ads.h"
#include "platform/async/AsyncSemaphore.h"
#include "platform/async/Cancellation.h"
#include <functional>
#include <vector>
#include "platform/async/Task.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// The game's one ad service: keeps one interstitial and one rewarded ad loaded, shows them
/// on request and tells the flow graph how each show ended (OnInterstitialClosed,
/// OnRewardedWatched, OnAdFailedToShow). Loads of either kind run one at a time under one
/// lock and are retried until they fill. It takes no decision on when an ad is due.
class AdMob : public platform::Component {
 public:
  std::string rewardedAdUnitId;
  std::string interstitialAdUnitId;
  float interstitialTimeInterval = 60;
  float disableAdsSecondsInterval = 60;
  float disableAdsSecondsDuration = 240;
  int32_t waitForEarnRewardedSeconds = 5;

  static void Describe(platform::Fields<AdMob>& f);
  static AdMob& Instance();
  static AdMob* InstanceOrNull();

  AdMob();
  ~AdMob() override;

  float InterstitialTimeInterval() const { return interstitialTimeInterval; }
  float DisableAdsSecondsInterval() const { return disableAdsSecondsInterval; }
  float DisableAdsDuration() const { return disableAdsSecondsDuration; }

  /// How the last rewarded show ended, for the failure panel to say why there is no reward.
  enum class RewardedResult { None, Watched, Skipped, Failed };

  /// Called once the ad was on screen and closed (never when it failed to show); `earned`:
  /// the reward is in already, else the service now waits for it.
  using RewardedClosed = std::function<void(bool earned)>;
  using InterstitialClosed = std::function<void()>;

  bool CanShowRewarded() const;
  bool CanShowInterstitial() const;
  /// CanShowRewarded of the service; false while there is none.
  static bool RewardedReady();
  /// Nothing is shown without a showable ad (the result reads Failed then).
  void ShowRewarded(RewardedClosed onClosed = {});
  void ShowInterstitial(InterstitialClosed onClosed = {});
  RewardedResult LastRewardedResult() const { return m_LastRewardedResult; }

  /// Queue one load run of that kind behind any running one.
  void LoadRewarded();
  void LoadInterstitial();

  /// An ad of either kind is on screen.
  bool InUse() const { return m_InUse; }

  /// Also takes up a break from ads that an earlier run stored.
  void Awake() override;
  /// Replaces an ad that expired before it was shown; keeps a running break from ads stored.
  void Update() override;

 private:
  using AdError = platform::ads::AdError;
  using ClosePromise = utils::Promise<std::optional<AdError>>;
  using Alive = std::shared_ptr<bool>;

  platform::Task<void> StartUp(Alive alive);
  platform::Task<void> ShowAd(bool rewarded, RewardedClosed onRewardedClosed, InterstitialClosed onInterstitialClosed,
                             Alive alive);
  platform::Task<void> RewardedLoadRun(Alive alive);
  platform::Task<void> InterstitialLoadRun(Alive alive);
  platform::Task<void> HandleOnEarnRewarded(std::shared_ptr<platform::ads::RewardedAd> ad, Alive alive);
  platform::Task<void> HandleOnInterstitialClose(std::shared_ptr<platform::ads::InterstitialAd> ad, Alive alive);
  platform::Task<void> WaitRewardedResult(Alive alive);
  platform::Task<void> WaitInterstitialResult(Alive alive);
  platform::Task<void> Watch(bool rewarded, std::shared_ptr<platform::ads::FullScreenAd> ad, Alive alive);
  void Load(bool rewarded);
  void ResumeAdsBreak();
  void StoreAdsBreak();
  /// A task for the provider's answer, ended as cancelled if the service goes first.
  template <class T>
  platform::TaskCompletionSource<T> Pending();

  std::shared_ptr<platform::ads::RewardedAd> m_RewardedAd;
  std::shared_ptr<platform::ads::InterstitialAd> m_InterstitialAd;
  bool m_InUse = false;
  // A load run of that kind is queued or running; the ad in hand was handed to Show.
  bool m_RewardedLoading = false;
  bool m_InterstitialLoading = false;
  bool m_RewardedShown = false;
  bool m_InterstitialShown = false;
  RewardedClosed m_OnRewardedClosed;
  InterstitialClosed m_OnInterstitialClosed;
  RewardedResult m_LastRewardedResult = RewardedResult::None;
  int32_t m_StoredBreakLeft = 0;  // what the store holds
  // Shared with the load runs queued on it, which may end after the service.
  std::shared_ptr<platform::AsyncSemaphore> m_LoadLock = std::make_shared<platform::AsyncSemaphore>(1);
  // Everything the service waits on, ended when it goes so that nothing stays suspended.
  platform::CancellationSource m_Cancel;
  struct Abandon {
    std::function<bool()> done;
    std::function<void()> cancel;
  };
  std::vector<Abandon> m_Abandon;
  std::shared_ptr<utils::Promise<>> m_EarnRewardedPromise;
  std::shared_ptr<ClosePromise> m_CloseRewardedPromise;
  std::shared_ptr<ClosePromise> m_CloseInterstitialPromise;
  // Routines still waiting when the component goes read this before they touch it again.
  Alive m_Alive = std::make_shared<bool>(true);
};

}  // namespace game::components
