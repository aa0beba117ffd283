// What a careless or hostile user can hand the program: each gets a message and an exit code,
// never a hang, an abort or a run on broken data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RollhopCommand.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class HostileInputTest : public ::testing::Test {
 protected:
  HostileInputTest() : dir(fs::temp_directory_path() / ("rollhop-hostile-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~HostileInputTest() override { fs::remove_all(dir); }

  // Under `timeout`, a hang is a failure of its own (124) instead of a stuck test.
  int Run(const std::string& args) {
    return app_test::RunLine("timeout 20 '" + app_test::Rollhop().string() + "' " + args, dir, out, err);
  }

  /// A copy of the game's data made of links, with `levels/catalogue.json` as given.
  fs::path DataWithCatalogue(const std::string& catalogue, const std::string& droppedMap = "") {
    fs::path data = dir / "data";
    fs::create_directories(data / "levels");
    for (const auto& entry : fs::directory_iterator(ROLLHOP_SOURCE_DATA))
      if (entry.path().filename() != "levels") fs::create_symlink(entry.path(), data / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(ROLLHOP_SOURCE_DATA) / "levels"))
      if (entry.path().filename() != "catalogue.json" && entry.path().filename() != droppedMap)
        fs::create_symlink(entry.path(), data / "levels" / entry.path().filename());
    std::ofstream(data / "levels" / "catalogue.json") << catalogue;
    return data;
  }

  fs::path dir;
  std::string out, err;
};

TEST_F(HostileInputTest, NumbersOutOfTheirRangeAreRefusedWithTheRange) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"simulate level01 --max-seconds nan", "--max-seconds: must be a number from 1 to 3600, not 'nan'"},
      {"simulate level01 --max-seconds inf", "--max-seconds: must be a number from 1 to 3600, not 'inf'"},
      {"--headless --frames 99999999999999999999", "--frames: must be a whole number from 0 to 1000000000"},
      {"--headless --frames -1", "--frames: must be a whole number from 0 to 1000000000, not '-1'"},
      {"--headless --frames 1e20", "--frames: must be a whole number"},
      {"--seed -1 --headless --frames 1", "--seed: must be a whole number from 0 to 18446744073709551615, not '-1'"},
      {"--seed 18446744073709551616 --headless --frames 1", "not '18446744073709551616'"},
      {"screenshot level01 --at nan --out x.png", "--at: must be a number from 0 to 3600"},
      {"render-level level01 --cell 1e9 --out x.png", "--cell: must be a whole number from 4 to 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_NE(Run(c.args), 0);
    EXPECT_THAT(err + out, HasSubstr(c.message));
    EXPECT_LT((err + out).size(), 400u) << "no bound printed in 300 digits";
  }
}

TEST_F(HostileInputTest, FilesThatAreNotFilesOrTooBigAreRefusedByName) {
  const fs::path zero = dir / "zero.tmj", fifo = dir / "fifo.tmj", big = dir / "big.tmj", graph = dir / "zero.graph.json";
  fs::create_symlink("/dev/zero", zero);
  fs::create_symlink("/dev/zero", graph);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  { std::ofstream(big) << "{"; }
  fs::resize_file(big, 65u << 20);  // sparse: nothing written
  const fs::path wide = dir / "wide.tmj";
  std::ofstream(wide) << nlohmann::json{{"type", "map"}, {"orientation", "orthogonal"}, {"width", 100000}, {"height", 100000},
                                        {"tilewidth", 32}, {"tileheight", 32}, {"infinite", false},
                                        {"layers", nlohmann::json::array({{{"name", "G"}, {"type", "objectgroup"}, {"visible", true},
                                          {"opacity", 1}, {"objects", nlohmann::json::array({
                                            {{"id", 1}, {"type", "HeroStart"}, {"x", 48}, {"y", 48}, {"point", true}},
                                            {{"id", 2}, {"type", "LevelEnd"}, {"x", 96}, {"y", 64}, {"width", 32}, {"height", 32}}})}}})}};
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"simulate '" + zero.string() + "'", zero.string() + ": not a regular file"},
      {"render-level '" + zero.string() + "' --out x.png", zero.string() + ": not a regular file"},
      {"simulate '" + fifo.string() + "'", fifo.string() + ": not a regular file"},
      {"simulate '" + big.string() + "'", "more than the 64 MB"},
      {"graph --graph '" + graph.string() + "'", graph.string()},
      {"render-level '" + wide.string() + "' --out x.png", wide.string() + ": the picture would be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    int code = Run(c.args);
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 124) << "hung";
    EXPECT_LT(code, 128) << "ended by a signal";
    EXPECT_THAT(err, HasSubstr(c.message));
  }
}

TEST_F(HostileInputTest, TheGameRefusesToStartOnACatalogueItCannotPlay) {
  struct Case {
    const char* name;
    std::string catalogue;
    const char* dropped;
    const char* message;
  };
  const std::string good = app_test::ReadFile(fs::path(ROLLHOP_SOURCE_DATA) / "levels" / "catalogue.json");
  const std::string firstMap = nlohmann::json::parse(good)["levels"][0]["level"].get<std::string>() + ".tmj";
  const Case cases[] = {
      {"garbage", "not a catalogue", "", "catalogue.json: malformed JSON"},
      {"missing map", good, firstMap.c_str(), "no level map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    fs::path data = DataWithCatalogue(c.catalogue, c.dropped);
    int code = Run("--headless --offline --frames 5 --data-dir '" + data.string() + "' --store '" +
                   (dir / "store.sqlite3").string() + "'");
    EXPECT_EQ(code, 2);
    EXPECT_THAT(err, HasSubstr("cannot start"));
    EXPECT_THAT(err, HasSubstr(c.message));
  }
}

TEST_F(HostileInputTest, SoundsWithNothingToWriteFails) {
  fs::path data = DataWithCatalogue(app_test::ReadFile(fs::path(ROLLHOP_SOURCE_DATA) / "levels" / "catalogue.json"));
  fs::remove(data / "sounds");
  fs::remove(data / "music");
  EXPECT_EQ(Run("sounds --out '" + (dir / "wav").string() + "' --data-dir '" + data.string() + "'"), 1);
  EXPECT_THAT(err, HasSubstr("no sounds or music to write"));
}

TEST_F(HostileInputTest, TapsComeFromAFileToo) {
  const fs::path taps = dir / "taps.txt";
  std::ofstream(taps) << "1.5\n0.5, 3\n\n2.25 ";
  ASSERT_EQ(Run("simulate level01 --max-seconds 5 --taps 4 --taps-file '" + taps.string() + "'"), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["taps"], nlohmann::json::parse("[0.5, 1.5, 2.25, 3, 4]"));

  std::ofstream(taps) << "1.5\nsoon";
  EXPECT_EQ(Run("simulate level01 --taps-file '" + taps.string() + "'"), 2);
  EXPECT_THAT(err, HasSubstr("--taps-file " + taps.string() + ": 'soon' is not a time"));
}

}  // namespace
