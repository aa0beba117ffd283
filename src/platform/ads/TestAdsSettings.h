#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform::ads {

/// A made-up advertiser: what its test ad says and the colours it is drawn in.
struct TestAdvertiser {
  std::string name;
  std::string tagline;
  /// The label of its (inert) call-to-action button.
  std::string action = "Install";
  /// A material of data/materials drawn on its app icon.
  std::string icon = "icon_play";
  /// 0 to 5 stars under its name.
  float rating = 4.5f;
  /// The backdrop shades from bottom to top; accent paints the icon tile, the button and
  /// the bubbles.
  Color top{0.2f, 0.3f, 0.6f, 1}, bottom{0.1f, 0.1f, 0.3f, 1}, accent{1, 0.6f, 0.2f, 1};

  static void Describe(Fields<TestAdvertiser>& f);
};

/// One kind of test ad: how long the player must watch, and what the countdown says
/// ("{}" stands for the whole seconds left).
struct TestAdTiming {
  double countdownSeconds = 3;
  std::string countdownText = "Close in {}";

  static void Describe(Fields<TestAdTiming>& f);
};

/// The look and timings of the test ads, from data/ads/test_ads.json.
struct TestAdsSettings {
  /// Each load answers after a time drawn evenly from this range (real seconds).
  double loadSecondsMin = 0.8, loadSecondsMax = 1.5;
  /// A loaded ad can be shown for this long (real seconds).
  double expireSeconds = 3600;
  int32_t sortingOrder = 1000;
  std::string label = "Test ad";
  TestAdTiming interstitial{3, "Close in {}"};
  TestAdTiming rewarded{5, "Reward in {}"};
  /// Shown on a rewarded ad once its countdown is over.
  std::string rewardedDoneText = "Reward earned";
  /// A rewarded ad's control to leave before the countdown ends, without the reward (empty: none).
  std::string skipText = "Skip";
  std::string rewardType = "reward";
  double rewardAmount = 1;
  /// What each show earns, raised as Paid.
  int64_t paidMicros = 1000;
  std::string currencyCode = "USD";
  int32_t paidPrecision = 1;
  /// In late-reward mode a rewarded ad's Paid comes this long after it was closed.
  double latePaidSeconds = 2;
  /// Shows take them in turn.
  std::vector<TestAdvertiser> advertisers;

  static void Describe(Fields<TestAdsSettings>& f);

  /// Reads and checks the file; DataError naming the file and the field when it is broken.
  static TestAdsSettings Load(const std::filesystem::path& file);
  /// dataDir/ads/test_ads.json.
  static std::filesystem::path File(const std::filesystem::path& dataDir);
};

}  // namespace platform::ads
