#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RollhopCommand.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path SourceDir = fs::path(__FILE__).parent_path().parent_path().parent_path();

Json ReadJson(const fs::path& file) { return Json::parse(app_test::ReadFile(file)); }

// Every level of the catalogue, in every layout, is finished without a hit by the taps
// recorded for it in tests/data/level_taps.json: a map edit that breaks a level shows here.
TEST(LevelTapsTest, EveryCatalogueLevelIsFinishedInEveryModeByItsRecordedTaps) {
  const fs::path dir = fs::temp_directory_path() / ("rollhop-level-taps-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const Json catalogue = ReadJson(SourceDir / "data" / "levels" / "catalogue.json");
  const Json schedules = ReadJson(SourceDir / "tests" / "data" / "level_taps.json");
  for (const Json& entry : catalogue["levels"]) {
    const std::string level = entry["level"];
    ASSERT_TRUE(schedules.contains(level)) << level << " has no tap schedule in tests/data/level_taps.json";
    for (const char* mode : {"regular", "rewarded", "hard"}) {
      SCOPED_TRACE(level + " " + mode);
      ASSERT_TRUE(schedules[level].contains(mode)) << "no schedule for this mode";
      std::string taps;
      for (const Json& t : schedules[level][mode]) taps += (taps.empty() ? "" : ",") + std::to_string(t.get<double>());
      std::string out, err;
      std::string args = level + " --mode " + mode + " --until hit --max-seconds 40";
      if (!taps.empty()) args += " --taps " + taps;
      ASSERT_EQ(app_test::RunRollhop("simulate", args, dir, out, err), 0) << err;
      const Json report = Json::parse(out);
      EXPECT_TRUE(report["reachedExit"].get<bool>()) << "stopped at " << report["time"];
      EXPECT_TRUE(report["hits"].empty()) << report["hits"].dump();
    }
  }
  fs::remove_all(dir);
}

}  // namespace
