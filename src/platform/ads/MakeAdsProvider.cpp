/*
 * Turns a mode name into an ads provider, trying the two never-fill names before the test modes,
 * and builds the list of accepted names that its error message quotes.
 */
#include "platform/ads/MakeAdsProvider.h"

#include <stdexcept>

#include "platform/ads/TestAdsProvider.h"

namespace platform::ads {

std::unique_ptr<AdsProvider> MakeAdsProvider(std::string_view mode) {
  if (mode == "none" || mode == "off") return MakeNeverFillProvider();
  auto test = EnumFromString<TestAdsMode>(mode);
  if (!test)
    throw std::invalid_argument("unknown ads mode '" + std::string(mode) + "': expected " + AdsProviderModes());
  return std::make_unique<TestAdsProvider>(*test);
}

std::string AdsProviderModes() {
  std::string out;
  // Each name brings its own trailing separator, so the fixed names can follow directly.
  for (const auto& [mode, name] : EnumNames<TestAdsMode>::Values) out += std::string(name) + ", ";
  return out + "none, off";
}

}  // namespace platform::ads
