#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ads/MakeAdsProvider.h"
#include "platform/ads/TestAdsSettings.h"
#include "platform/data/DataError.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;
using namespace platform::ads;
namespace fs = std::filesystem;

// A data folder of its own with a test_ads.json in it; materials still come from the game's.
class TestAdsSettingsTest : public testing_support::EngineFixture {
 protected:
  TestAdsSettingsTest() : dir(fs::temp_directory_path() / ("rollhop-ads-" + std::to_string(::getpid()))) {
    fs::create_directories(dir / "ads");
  }
  ~TestAdsSettingsTest() override { fs::remove_all(dir); }

  fs::path Write(const std::string& text) {
    const fs::path file = TestAdsSettings::File(dir);
    std::ofstream(file) << text;
    return file;
  }

  fs::path dir;
};

const char* const Advertiser = R"({"name": "Acme", "tagline": "Things", "icon": "icon_play"})";

TEST_F(TestAdsSettingsTest, ABrokenFileIsNamedWithTheFieldAtFault) {
  struct Case {
    std::string text;
    std::string field;  // empty: the file alone is named
    std::string detail;
  };
  const std::string ok = std::string(R"("advertisers": [)") + Advertiser + "]";
  const Case cases[] = {
      {"{" + ok + R"(, "loadSeconds": 1})", "loadSeconds", "unknown field"},
      {"{" + ok + R"(, "loadSecondsMin": 2, "loadSecondsMax": 1})", "loadSecondsMax", "below loadSecondsMin"},
      {"{" + ok + R"(, "interstitial": {"countdownSeconds": "three"}})", "interstitial.countdownSeconds", "a number"},
      {"{" + ok + R"(, "rewarded": {"countdownText": "Reward soon"}})", "rewarded.countdownText", "{}"},
      {"{" + ok + R"(, "currencyCode": "dollars"})", "currencyCode", "three capital letters"},
      {"{" + ok + R"(, "paidPrecision": 7})", "paidPrecision", "0 to 3"},
      {R"({"advertisers": []})", "advertisers", "at least one"},
      {R"({"advertisers": [)" + std::string(Advertiser) + R"(, {"name": "B", "icon": "icon_nothing"}]})",
       "advertisers[1].icon", "no material 'icon_nothing'"},
      {R"({"advertisers": [{"name": "B", "top": "blue"}]})", "advertisers[0].top", "#rrggbb"},
      {"{" + ok + ",", "", "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path file = Write(c.text);
    try {
      TestAdsSettings::Load(file);
      ADD_FAILURE() << "read without error";
    } catch (const DataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      if (!c.field.empty()) {
        EXPECT_EQ(e.Where().field, c.field) << message;
      }
      EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
  }
}

TEST_F(TestAdsSettingsTest, TheProviderReadsItsFileWhenMadeAndAMissingOneIsNamed) {
  const fs::path gameData = engine().DataDir();
  engine().SetDataDir(dir);
  const fs::path file = TestAdsSettings::File(dir);
  try {
    MakeAdsProvider("normal");
    ADD_FAILURE() << "made without its file";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(MakeAdsProvider("none")) << "the never-fill provider reads nothing";

  Write(std::string(R"({"advertisers": [)") + Advertiser + R"(], "loadSecondsMin": 0.25, "loadSecondsMax": 0.25})");
  fs::create_directories(dir / "materials");
  fs::copy_file(gameData / "materials" / "icon_play.json", dir / "materials" / "icon_play.json");
  auto provider = MakeAdsProvider("normal");
  bool answered = false;
  provider->LoadInterstitial(
      "unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { answered = ad != nullptr; });
  StepSeconds(0.2, 0.01);
  EXPECT_FALSE(answered);
  StepSeconds(0.1, 0.01);
  EXPECT_TRUE(answered) << "after the file's load time";
}

}  // namespace
