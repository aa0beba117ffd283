#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/Ads.h"

namespace platform::ads {

/// The provider a player or tester picks by name (`--ads MODE`): a test ads mode (normal,
/// fail-load, fail-show, no-reward, late-reward) gives the test ads in it, none or off the
/// provider that never fills. An unknown name raises std::invalid_argument listing them all;
/// a broken data/ads/test_ads.json raises DataError.
std::unique_ptr<AdsProvider> MakeAdsProvider(std::string_view mode);

/// Every name MakeAdsProvider takes, comma-separated, for help texts.
std::string AdsProviderModes();

}  // namespace platform::ads
