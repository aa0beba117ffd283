/*
 * Reads the test ads' settings from JSON and rejects values the ads could not run with. Load
 * parses the text, fills a default-built object through the Describe tables, then runs Check over
 * the result. The checks throw FieldError with a path inside the document, and Load turns that
 * into a DataError that also names the file. Check stops at the first bad field, so a file with
 * several mistakes reports them one at a time.
 */
#include "platform/ads/TestAdsSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "platform/data/AssetFile.h"
#include "platform/json/Json.h"
#include "platform/render/Material.h"

namespace platform::ads {
namespace {

// The prefix makes the path point into the nested object, as in "rewarded.countdownText".
void CheckTiming(const TestAdTiming& t, const std::string& at) {
  // Written as a negated comparison so that NaN, which fails every ordering test, is rejected as
  // well. The other floating-point checks do the same.
  if (!(t.countdownSeconds >= 0)) throw FieldError(at + ".countdownSeconds", "must not be negative");
  // Looks for the two characters exactly: "Close in {}" passes, "Close in {0}" does not.
  if (t.countdownText.find("{}") == std::string::npos)
    throw FieldError(at + ".countdownText", "must hold {} where the seconds left go");
}

void Check(const TestAdsSettings& s) {
  if (!(s.loadSecondsMin >= 0)) throw FieldError("loadSecondsMin", "must not be negative");
  // Equal bounds are allowed and make every load take the same time. The draw in Load of the
  // provider relies on this order to stay inside the range.
  if (!(s.loadSecondsMax >= s.loadSecondsMin)) throw FieldError("loadSecondsMax", "must not be below loadSecondsMin");
  // Zero is refused because an age equal to the limit already counts as expired, so such an ad
  // could never be shown.
  if (!(s.expireSeconds > 0)) throw FieldError("expireSeconds", "must be above 0");
  CheckTiming(s.interstitial, "interstitial");
  CheckTiming(s.rewarded, "rewarded");
  if (!(s.rewardAmount >= 0)) throw FieldError("rewardAmount", "must not be negative");
  if (s.paidMicros < 0) throw FieldError("paidMicros", "must not be negative");
  // Both "usd" and "EURO" fail. The cast matters because isupper is undefined for negative char
  // values, which bytes outside ASCII can give.
  if (s.currencyCode.size() != 3 || !std::all_of(s.currencyCode.begin(), s.currencyCode.end(),
                                                 [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
    throw FieldError("currencyCode", "expected three capital letters, such as \"USD\"");
  if (s.paidPrecision < 0 || s.paidPrecision > 3) throw FieldError("paidPrecision", "must be 0 to 3");
  if (!(s.latePaidSeconds >= 0)) throw FieldError("latePaidSeconds", "must not be negative");
  // Show takes the remainder by the list's size, so an empty list would divide by zero.
  if (s.advertisers.empty()) throw FieldError("advertisers", "needs at least one advertiser");
  for (size_t i = 0; i < s.advertisers.size(); ++i) {
    const TestAdvertiser& a = s.advertisers[i];
    // The index counts from 0, so a bad rating on the second entry is reported at
    // "advertisers[1].rating".
    const std::string at = fmt::format("advertisers[{}]", i);
    if (a.name.empty()) throw FieldError(at + ".name", "must not be empty");
    if (!(a.rating >= 0 && a.rating <= 5)) throw FieldError(at + ".rating", "must be 0 to 5");
    if (!MaterialLibrary::Exists(a.icon)) throw FieldError(at + ".icon", fmt::format("no material '{}'", a.icon));
  }
}

}  // namespace

void TestAdvertiser::Describe(Fields<TestAdvertiser>& f) {
  f.Add("name", &TestAdvertiser::name)
      .Add("tagline", &TestAdvertiser::tagline)
      .Add("action", &TestAdvertiser::action)
      .Add("icon", &TestAdvertiser::icon)
      .Add("rating", &TestAdvertiser::rating)
      .Add("top", &TestAdvertiser::top)
      .Add("bottom", &TestAdvertiser::bottom)
      .Add("accent", &TestAdvertiser::accent);
}

void TestAdTiming::Describe(Fields<TestAdTiming>& f) {
  f.Add("countdownSeconds", &TestAdTiming::countdownSeconds).Add("countdownText", &TestAdTiming::countdownText);
}

// Ties each JSON key to its member. A new setting needs a line here to be read from the file, and
// a line in Check if its range matters.
void TestAdsSettings::Describe(Fields<TestAdsSettings>& f) {
  f.Add("loadSecondsMin", &TestAdsSettings::loadSecondsMin)
      .Add("loadSecondsMax", &TestAdsSettings::loadSecondsMax)
      .Add("expireSeconds", &TestAdsSettings::expireSeconds)
      .Add("sortingOrder", &TestAdsSettings::sortingOrder)
      .Add("label", &TestAdsSettings::label)
      .Add("interstitial", &TestAdsSettings::interstitial)
      .Add("rewarded", &TestAdsSettings::rewarded)
      .Add("rewardedDoneText", &TestAdsSettings::rewardedDoneText)
      .Add("skipText", &TestAdsSettings::skipText)
      .Add("rewardType", &TestAdsSettings::rewardType)
      .Add("rewardAmount", &TestAdsSettings::rewardAmount)
      .Add("paidMicros", &TestAdsSettings::paidMicros)
      .Add("currencyCode", &TestAdsSettings::currencyCode)
      .Add("paidPrecision", &TestAdsSettings::paidPrecision)
      .Add("latePaidSeconds", &TestAdsSettings::latePaidSeconds)
      .Add("advertisers", &TestAdsSettings::advertisers);
}

TestAdsSettings TestAdsSettings::Load(const std::filesystem::path& file) {
  const std::string label = file.string();
  // Stays outside the try block: only FieldError is translated below, and the parser gets the
  // label to name the file itself.
  Json doc = ParseJson(ReadTextFile(file), label);
  TestAdsSettings settings;
  try {
    NoReferences context;
    ReadValue(ValueReader(doc), settings, context);
    Check(settings);
  } catch (const FieldError& e) {
    // The field error knows only its path in the document; the file's label is added here.
    throw DataError({label, {}, {}, e.Path()}, e.Detail());
  }
  return settings;
}

std::filesystem::path TestAdsSettings::File(const std::filesystem::path& dataDir) {
  return dataDir / "ads" / "test_ads.json";
}

}  // namespace platform::ads
