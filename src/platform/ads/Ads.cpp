/*
 * Holds the one ads provider in use, starting with a fallback that posts a no-fill error for each
 * load. The slot is created on first use, and SetCurrent swaps its content while Current hands out
 * a reference to it.
 */
#include "platform/ads/Ads.h"

#include "platform/core/Engine.h"

namespace platform::ads {
namespace {

// Until a provider is set: every load answers, on the next frame, that there is no ad.
class NoFillProvider final : public AdsProvider {
 public:
  void Initialize(std::function<void(const InitializationStatus&)> done) override {
    Engine::Current().Post([done = std::move(done)] { done({"no ads provider"}); });
  }
  void LoadInterstitial(const std::string&, const AdRequest&, InterstitialLoadCallback done) override {
    Engine::Current().Post([done = std::move(done)] { done(nullptr, NoFill()); });
  }
  void LoadRewarded(const std::string&, const AdRequest&, RewardedLoadCallback done) override {
    Engine::Current().Post([done = std::move(done)] { done(nullptr, NoFill()); });
  }

 private:
  static AdError NoFill() { return {3, "rollhop.ads", "No fill: no ads provider is installed"}; }
};

std::unique_ptr<AdsProvider>& Installed() {
  static std::unique_ptr<AdsProvider> provider = MakeNeverFillProvider();
  return provider;
}

}  // namespace

std::unique_ptr<AdsProvider> MakeNeverFillProvider() { return std::make_unique<NoFillProvider>(); }

AdsProvider& AdsProvider::Current() { return *Installed(); }

std::unique_ptr<AdsProvider> AdsProvider::SetCurrent(std::unique_ptr<AdsProvider> provider) {
  // Moving out leaves the slot null until the next line fills it. A null argument reinstalls the
  // fallback, so Current has a provider to dereference; the caller now owns the previous one.
  std::unique_ptr<AdsProvider> previous = std::move(Installed());
  Installed() = provider ? std::move(provider) : MakeNeverFillProvider();
  return previous;
}

}  // namespace platform::ads
