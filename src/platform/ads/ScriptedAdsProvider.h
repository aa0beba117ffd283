#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/Ads.h"

namespace platform::ads {

/// What one scripted ad does once shown. Times are real seconds (the engine clock: the
/// virtual clock in tests), counted from the impression (Show) unless said otherwise.
struct ScriptedShow {
  enum class RewardWhen { BeforeClose, Never };
  enum class PaidWhen { AtImpression, AfterClose, Never };

  /// Show raises FullScreenContentFailed with this instead of showing.
  std::optional<AdError> failWith = std::nullopt;
  /// Rewarded ads: the reward callback comes rewardAfterSeconds in, if the ad is still open.
  RewardWhen reward = RewardWhen::BeforeClose;
  double rewardAfterSeconds = 0;
  /// The player closes it this long in; none: it stays until ScriptedAdsProvider::CloseShowing.
  std::optional<double> closeAfterSeconds = 1.0;
  /// Paid comes paidDelaySeconds after the impression, or after the close.
  PaidWhen paid = PaidWhen::AtImpression;
  double paidDelaySeconds = 0;
  Reward rewardValue{"coins", 1};
  AdValue value{1000, "USD", 1};
};

/// The answer to one load.
struct ScriptedLoad {
  bool answers = true;  // false: the load never answers
  bool fill = true;
  double delaySeconds = 0;
  AdError error{3, "rollhop.ads.scripted", "No fill"};
  /// CanShowAd turns false this long after the load answered; none: never.
  std::optional<double> expireAfterSeconds;
  ScriptedShow show;

  static ScriptedLoad Fill(ScriptedShow show = {}, double delaySeconds = 0);
  static ScriptedLoad NoFill(double delaySeconds = 0, AdError error = {3, "rollhop.ads.scripted", "No fill"});
  static ScriptedLoad Never();
};

/// A provider for tests: every answer comes from a script, on the engine's real-time timers,
/// so a test steps the virtual clock and sees each event when it is due. Nothing is drawn.
/// Loads take their outcomes from a queue per kind (the kind's default once it is empty:
/// at first an immediate fill); every call is recorded.
class ScriptedAdsProvider final : public AdsProvider {
 public:
  struct LoadCall {
    AdKind kind;
    std::string adUnitId;
    AdRequest request;
    double realTime;
    bool afterInitialize;  // Initialize had answered when the load was asked
  };
  struct ShowCall {
    AdKind kind;
    std::string adUnitId;
    double realTime;
  };

  ScriptedAdsProvider();
  ~ScriptedAdsProvider() override;

  void Queue(AdKind kind, ScriptedLoad load);
  void SetDefault(AdKind kind, ScriptedLoad load);
  size_t Queued(AdKind kind) const;
  /// Initialize answers this long after it is called (default 0: the next timer pass).
  void SetInitializeDelay(double seconds);

  /// Closes the ad on show now, as the player would (its events come with the next frame's
  /// main-thread work); false when none is open.
  bool CloseShowing();
  bool IsShowing() const;

  int InitializeCalls() const;
  bool Initialized() const;
  const std::vector<LoadCall>& Loads() const;
  int LoadCount(AdKind kind) const;
  /// Loads asked and not answered yet.
  int PendingLoads() const;
  /// Shows asked of ads that had not been destroyed, failed ones included.
  const std::vector<ShowCall>& Shows() const;
  int ShowCount(AdKind kind) const;
  int DestroyCount(AdKind kind) const;
  /// Ads handed out by loads and not destroyed yet.
  int LiveAds(AdKind kind) const;

  void Initialize(std::function<void(const InitializationStatus&)> done) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback done) override;

  struct State;

 private:
  std::shared_ptr<State> m_State;
};

}  // namespace platform::ads
