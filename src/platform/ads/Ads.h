#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Signal.h"

namespace platform::ads {

/// The two kinds of full-screen ad the game shows.
enum class AdKind : int32_t { Interstitial, Rewarded };

/// Why an ad did not load or show.
struct AdError {
  int32_t code = 0;
  std::string domain;
  std::string message;
};

/// What a load asks for (nothing the game sets yet).
struct AdRequest {
  std::vector<std::string> keywords;
};

struct Reward {
  std::string type;
  double amount = 0;
};

/// Revenue reported for an ad.
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
  int32_t precision = 0;
};

struct InitializationStatus {
  std::string description;
};

/// A loaded full-screen ad. Its events are raised on the main thread (a provider over a
/// mobile SDK hands them over from the SDK's thread): closed after it was shown and dismissed,
/// failed when it could not be shown, paid when it earned revenue.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  /// Loaded, not yet shown, not destroyed, not expired.
  virtual bool CanShowAd() const = 0;
  /// Releases it; no event follows.
  virtual void Destroy() = 0;

  Signal<>& FullScreenContentClosed() { return m_Closed; }
  Signal<const AdError&>& FullScreenContentFailed() { return m_Failed; }
  Signal<const AdValue&>& Paid() { return m_Paid; }

 protected:
  Signal<> m_Closed;
  Signal<const AdError&> m_Failed;
  Signal<const AdValue&> m_Paid;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  /// onReward is called once when the player has earned the reward, if ever.
  virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};

using InterstitialLoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
using RewardedLoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

/// The mobile ads SDK as the game uses it. Every callback comes on the main thread, never
/// from inside the call that asked for it. Exactly one of (ad, error) is set in a load's answer.
class AdsProvider {
 public:
  virtual ~AdsProvider() = default;
  virtual void Initialize(std::function<void(const InitializationStatus&)> done) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback done) = 0;

  /// The provider in use; until one is set, one whose loads never fill.
  static AdsProvider& Current();
  /// Installs a provider and returns the previous one.
  static std::unique_ptr<AdsProvider> SetCurrent(std::unique_ptr<AdsProvider> provider);
};

/// A provider whose loads answer, on the next frame, that there is no ad (the one in use
/// until another is set).
std::unique_ptr<AdsProvider> MakeNeverFillProvider();

}  // namespace platform::ads

namespace platform {
template <>
struct EnumNames<ads::AdKind> {
  static constexpr std::pair<ads::AdKind, const char*> Values[] = {{ads::AdKind::Interstitial, "interstitial"},
                                                                   {ads::AdKind::Rewarded, "rewarded"}};
};
}  // namespace platform
