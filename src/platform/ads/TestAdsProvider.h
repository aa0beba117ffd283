#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/ads/Ads.h"
#include "platform/ads/TestAdsSettings.h"
#include "platform/core/Enum.h"

namespace platform::ads {

/// How the test ads behave, for trying the game's answers to each case.
enum class TestAdsMode : int32_t {
  Normal,
  FailLoad,    // every load answers no fill, after the load time
  FailShow,    // Show raises FullScreenContentFailed
  NoReward,    // rewarded ads never call the reward
  LateReward,  // rewarded ads call no reward and raise Paid only some seconds after the close
};

}  // namespace platform::ads

namespace platform {
template <>
struct EnumNames<ads::TestAdsMode> {
  static constexpr std::pair<ads::TestAdsMode, const char*> Values[] = {{ads::TestAdsMode::Normal, "normal"},
                                                                        {ads::TestAdsMode::FailLoad, "fail-load"},
                                                                        {ads::TestAdsMode::FailShow, "fail-show"},
                                                                        {ads::TestAdsMode::NoReward, "no-reward"},
                                                                        {ads::TestAdsMode::LateReward, "late-reward"}};
};
}  // namespace platform

namespace platform::ads {

/// The mode of that name; std::invalid_argument listing the modes when it names none.
TestAdsMode ParseTestAdsMode(std::string_view name);

/// Ads drawn by the game itself, for playing and testing without a mobile SDK: loads fill
/// after a realistic wait, and a shown ad covers the screen (TestAdScreen) with a countdown
/// before it can be closed. Interstitials raise Paid after the impression and Closed when
/// closed; rewarded ads also call the reward when their countdown ends (not when skipped
/// before). Every wait is real time, and every event comes from the frame, never from inside
/// the call that asked for it.
class TestAdsProvider final : public AdsProvider {
 public:
  /// Reads TestAdsSettings from the engine's data folder; DataError when the file is broken.
  explicit TestAdsProvider(TestAdsMode mode = TestAdsMode::Normal);
  /// The seed draws the load times.
  TestAdsProvider(TestAdsSettings settings, TestAdsMode mode, uint32_t seed = 1);
  ~TestAdsProvider() override;

  TestAdsMode Mode() const;
  /// Applies to loads and shows asked from now on, also of ads loaded before.
  void SetMode(TestAdsMode mode);
  void SetMode(std::string_view name);
  const TestAdsSettings& Settings() const;

  void Initialize(std::function<void(const InitializationStatus&)> done) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback done) override;

  /// Shared with the ads it loaded, which may outlive it.
  struct State {
    TestAdsSettings settings;
    TestAdsMode mode;
    std::minstd_rand random;
    size_t nextAdvertiser = 0;
  };

 private:
  std::shared_ptr<State> m_State;
};

}  // namespace platform::ads
