/*
 * Plays levels with `rollhop simulate` in a child process and checks the JSON report it prints:
 * the exit, hits, deaths, times, score and sampled path. The fixture writes small Tiled maps into
 * a temporary folder, each built so that one feature decides the outcome, and the tests pass their
 * paths to Run. Run leaves the report in `out` and the messages in `err`, replacing those of the
 * run before. Most runs are given no taps, so the hero's own motion meets the hazard, the wall or
 * the edge.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RollhopCommand.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using app_test::Rollhop;

class SimulateCommandTest : public ::testing::Test {
 protected:
  SimulateCommandTest() : dir(fs::temp_directory_path() / ("rollhop-simulate-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~SimulateCommandTest() override { fs::remove_all(dir); }

  // A 20 x 10 map: a floor two rows high, the hero's start at cell (3, 2), a hazard on the
  // floor at cell 10, the exit over cells 15..16.
  fs::path WriteHazardLevel() {
    // Positions are in pixels with y pointing down, 32 to a cell. The floor's top at 256 is 8 rows
    // down, which leaves two of the ten rows for it. The start at (112, 240) is the middle of a
    // cell: 3.5 cells across and 7.5 down, so 2.5 up from the bottom. The spikes span y 224 to 256
    // and so rest on the floor.
    Json objects = Json::array({
        {{"id", 1}, {"type", "Block"}, {"x", 0}, {"y", 256}, {"width", 640}, {"height", 64}},
        {{"id", 2}, {"type", "HeroStart"}, {"x", 112}, {"y", 240}, {"point", true}},
        {{"id", 3}, {"type", "Hazard"}, {"name", "Spikes"}, {"x", 320}, {"y", 224}, {"width", 32}, {"height", 32}},
        {{"id", 4}, {"type", "LevelEnd"}, {"x", 480}, {"y", 160}, {"width", 64}, {"height", 96}},
    });
    Json layer = {{"name", "Regular"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1}, {"objects", objects}};
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", 20}, {"height", 10}, {"layers", Json::array({layer})}};
    fs::path file = dir / "hazard.tmj";
    std::ofstream(file) << map.dump();
    return file;
  }

  // The hazard level's floor with one more object (or none), and the level's bounds.
  fs::path WriteLevel(const std::string& name, Json extra, int floorWidth = 640) {
    // The map is 40 cells wide, and the bounds polygon covers it whole, 1280 by 320 px. The
    // default floor ends at 640, well before the exit at 1200, so these levels are for runs that
    // end in a hit and not at the exit.
    Json objects = Json::array({
        {{"id", 1}, {"type", "Block"}, {"x", 0}, {"y", 256}, {"width", floorWidth}, {"height", 64}},
        {{"id", 2}, {"type", "HeroStart"}, {"x", 112}, {"y", 240}, {"point", true}},
        {{"id", 4}, {"type", "LevelEnd"}, {"x", 1200}, {"y", 160}, {"width", 64}, {"height", 96}},
        {{"id", 5}, {"type", "LevelBounds"}, {"x", 0}, {"y", 0},
         {"polygon", Json::array({{{"x", 0}, {"y", 0}}, {{"x", 1280}, {"y", 0}}, {{"x", 1280}, {"y", 320}}, {{"x", 0}, {"y", 320}}})}},
    });
    // A null `extra` adds nothing; the caller passes nullptr for that.
    if (!extra.is_null()) objects.push_back(extra);
    Json layer = {{"name", "Regular"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1}, {"objects", objects}};
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", 40}, {"height", 10}, {"layers", Json::array({layer})}};
    fs::path file = dir / (name + ".tmj");
    std::ofstream(file) << map.dump();
    return file;
  }

  // A floor in every layout with the exit at its end; a wall across it in the regular one.
  fs::path WriteWallLevel() {
    // Builds one object layer whose properties say which layouts include it. isHard is true for
    // both layers made here, so the hard layout gets the wall as well as the floor.
    auto layer = [](const char* name, bool regular, bool rewarded, Json objects) {
      Json props = Json::array({{{"name", "isRegular"}, {"type", "bool"}, {"value", regular}},
                                {{"name", "isRewarded"}, {"type", "bool"}, {"value", rewarded}},
                                {{"name", "isHard"}, {"type", "bool"}, {"value", true}}});
      return Json{{"name", name}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                  {"properties", props}, {"objects", std::move(objects)}};
    };
    Json floor = layer("Floor", true, true, Json::array({
        {{"id", 1}, {"type", "Block"}, {"x", 0}, {"y", 256}, {"width", 640}, {"height", 64}},
        {{"id", 2}, {"type", "HeroStart"}, {"x", 112}, {"y", 240}, {"point", true}},
        {{"id", 3}, {"type", "LevelEnd"}, {"x", 544}, {"y", 160}, {"width", 64}, {"height", 96}},
    }));
    // The wall spans y 160 to 256, three cells standing on the floor at cell 10. That is between
    // the start at cell 3 and the exit at cell 17, so the hero cannot avoid it.
    Json wall = layer("Wall", true, false, Json::array({
        {{"id", 4}, {"type", "Block"}, {"x", 320}, {"y", 160}, {"width", 32}, {"height", 96}},
    }));
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", 20}, {"height", 10}, {"layers", Json::array({floor, wall})}};
    fs::path file = dir / "wall.tmj";
    std::ofstream(file) << map.dump();
    return file;
  }

  // The tests' own catalogue, whose first level is finished by a tap at 3.2 s.
  static std::string Catalogue() { return "'" ROLLHOP_TEST_CATALOGUE "'"; }

  // The hazard level with a block off the grid and a type in the wrong case.
  fs::path WriteBrokenLevel() {
    // Starts from the good map, so the two edits below are its only mistakes. The indexes follow
    // the order in WriteHazardLevel: 0 is the floor with id 1, 2 is the spikes with id 3. An x of
    // 40 is 8 px past the cell edge at 32.
    Json map = Json::parse(Read(WriteHazardLevel()));
    Json& objects = map["layers"][0]["objects"];
    objects[0]["x"] = 40;
    objects[2]["type"] = "hazard";
    fs::path file = dir / "broken.tmj";
    std::ofstream(file) << map.dump();
    return file;
  }

  // Returns the program's exit code, or -1 when it did not exit normally.
  int Run(const std::string& args) { return app_test::RunRollhop("simulate", args, dir, out, err); }
  static std::string Read(const fs::path& file) { return app_test::ReadFile(file); }

  fs::path dir;
  std::string out, err;
};

TEST_F(SimulateCommandTest, ACatalogueLevelPlayedTwiceGivesTheSameReportToTheBit) {
  ASSERT_EQ(Run("first --catalogue " + Catalogue() + " --taps 3.2 --max-seconds 30"), 0) << err;
  // Kept as a copy, because the next Run overwrites `out`. The reports are compared as text, so a
  // change in the last digit of a number or in the order of the fields fails the test.
  std::string first = out;
  ASSERT_EQ(Run("first --catalogue " + Catalogue() + " --taps 3.2 --max-seconds 30"), 0) << err;
  EXPECT_EQ(out, first);
  Json report = Json::parse(first);
  EXPECT_TRUE(report["reachedExit"]);
  EXPECT_TRUE(report["hit"].is_null());
  EXPECT_EQ(report["checkpoints"].size(), 1u);
  EXPECT_LT(report["time"].get<double>(), 30);
  // Each sample starts with its time; the worked example test below reads the hero's height from
  // index 2.
  const Json& path = report["path"];
  ASSERT_GE(path.size(), 3u);
  EXPECT_NEAR(path[1][0].get<double>() - path[0][0].get<double>(), 0.1, 1e-9) << "sampled every 0.1 s";
  // With samples 0.1 s apart, the last one can lie at most about one interval before the end of
  // the run.
  EXPECT_NEAR(path.back()[0].get<double>(), report["time"].get<double>(), 0.1);

  // The same run without its tap. It shows that the equal reports above do not come from taps
  // being ignored.
  ASSERT_EQ(Run("first --catalogue " + Catalogue() + " --max-seconds 30"), 0) << err;
  EXPECT_NE(out, first) << "other taps, another run";
  EXPECT_FALSE(Json::parse(out)["reachedExit"]);
}

TEST_F(SimulateCommandTest, UntilHitReportsTheFirstHitWithItsTimeAndWhatWasHit) {
  ASSERT_EQ(Run("'" + WriteHazardLevel().string() + "' --mode regular --until hit"), 0) << err;
  Json report = Json::parse(out);
  EXPECT_FALSE(report["reachedExit"]);
  ASSERT_TRUE(report["hit"].is_object()) << out;
  EXPECT_NE(report["hit"]["object"].get<std::string>().find("Spikes"), std::string::npos) << out;
  EXPECT_EQ(report["hit"]["time"], report["time"]) << "the run ends at the first hit";
  // The spikes begin 208 px, or 6.5 cells, from the start, so a hit in the first half second would
  // mean the hero was hit by something else or moved far too fast.
  EXPECT_GT(report["time"].get<double>(), 0.5);
}

TEST_F(SimulateCommandTest, PlayGoesOnAfterEachHitFromTheCheckpointAndCountsTheDeaths) {
  ASSERT_EQ(Run("'" + WriteHazardLevel().string() + "' --max-seconds 12"), 0) << err;
  Json report = Json::parse(out);
  EXPECT_FALSE(report["reachedExit"]);
  const Json& hits = report["hits"];
  // Without taps the hero runs into the same spikes again after it comes back, so 12 seconds have
  // to give at least two hits.
  ASSERT_GE(hits.size(), 2u) << out;
  for (const Json& hit : hits) EXPECT_NE(hit["object"].get<std::string>().find("Spikes"), std::string::npos) << hit;
  EXPECT_EQ(report["hit"], hits[0]);
  EXPECT_EQ(report["deaths"], hits.size());
  // The clock may stop the run after a death and before the return that follows it: four hits may
  // come with three respawns.
  EXPECT_GE(report["respawns"].get<int>(), static_cast<int>(hits.size()) - 1);
  EXPECT_NEAR(report["time"].get<double>(), 12, 0.05);
  // A run that does not reach the exit has no score.
  EXPECT_TRUE(report["score"].is_null());
}

TEST_F(SimulateCommandTest, NamesWhatHitTheHero) {
  struct Case {
    const char* name;
    Json extra;
    int floorWidth;
    const char* object;
  };
  // The lava spans y 192 to 256, so the start at y 240 lies inside it. In the second case the
  // floor is 256 px long, 8 cells, and the hero runs off its end a few cells after the start.
  const Case cases[] = {
      // Lava over the floor from the start: the hero spawns in it.
      {"lava", {{"id", 6}, {"type", "Lava"}, {"name", "Lava"}, {"x", 0}, {"y", 192}, {"width", 640}, {"height", 64},
                {"properties", Json::array({{{"name", "liftSpeed"}, {"type", "float"}, {"value", 0.1}}})}}, 640, "Lava"},
      // The floor ends under the level: the hero falls out of it.
      {"edge", nullptr, 256, "fell below the level bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run("'" + WriteLevel(c.name, c.extra, c.floorWidth).string() + "' --until hit --max-seconds 20"), 0) << err;
    Json report = Json::parse(out);
    ASSERT_TRUE(report["hit"].is_object()) << out;
    EXPECT_NE(report["hit"]["object"].get<std::string>().find(c.object), std::string::npos) << report["hit"];
  }
}

TEST_F(SimulateCommandTest, AFinishedLevelReportsTheLevelEndsCounts) {
  ASSERT_EQ(Run("first --catalogue " + Catalogue() + " --taps 3.2 --max-seconds 30"), 0) << err;
  Json report = Json::parse(out);
  ASSERT_TRUE(report["reachedExit"]) << out;
  EXPECT_EQ(report["deaths"], 0);
  // With no deaths there is one attempt, so its time and the time of the whole run have to be
  // equal.
  EXPECT_DOUBLE_EQ(report["levelTime"].get<double>(), report["time"].get<double>()) << "one life, the whole level";
  // Well inside the best time of 14 s: the top of the score curve.
  EXPECT_GE(report["score"].get<int>(), 33);
  EXPECT_LE(report["score"].get<int>(), 200);
  EXPECT_EQ(report["grade"], "S++") << out;
  EXPECT_TRUE(err.empty()) << "tools keep the game's commentary out of their output: " << err;
}

TEST_F(SimulateCommandTest, TheModeChoosesTheLayoutThatIsBuilt) {
  // No taps are given, so the wall alone decides whether the exit is reached in time.
  std::string level = "'" + WriteWallLevel().string() + "' --max-seconds 15";
  struct Case {
    const char* mode;
    bool reachedExit;
  };
  for (Case c : {Case{"regular", false}, Case{"rewarded", true}, Case{"hard", false}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(Run(level + " --mode " + c.mode), 0) << err;
    Json report = Json::parse(out);
    EXPECT_EQ(report["mode"], c.mode);
    EXPECT_EQ(report["reachedExit"], c.reachedExit);
  }
}

// The worked example of docs/levels.md stands on ground in every layout (its floor is in a
// layer that all of them have), and one tap takes it over the wall to the exit.
TEST_F(SimulateCommandTest, TheDocumentedWorkedExamplePlaysInEveryLayout) {
  std::string level = "'" + (app_test::DocsDir() / "worked-example.tmj").string() + "'";
  for (const char* mode : {"regular", "rewarded", "hard"}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(Run(level + " --mode " + mode + " --until hit --max-seconds 5"), 0) << err;
    Json idle = Json::parse(out);
    EXPECT_TRUE(idle["hit"].is_null()) << idle["hit"];
    // Starts above any height in the level, so the first sample replaces it. Heights here are in
    // cells and count upwards, unlike the pixels in the map files.
    double lowest = 1e9;
    for (const Json& s : idle["path"]) lowest = std::min(lowest, s[2].get<double>());
    EXPECT_GT(lowest, 2.3) << "the hero's centre stays above the floor's top (y 2)";
    EXPECT_FALSE(idle["reachedExit"]) << "without a tap the jump block's side stops the hero";

    // The same level with one tap added, which is what turns the blocked run above into a finished
    // one.
    ASSERT_EQ(Run(level + " --mode " + mode + " --taps 2.6 --max-seconds 15"), 0) << err;
    Json played = Json::parse(out);
    EXPECT_TRUE(played["reachedExit"]) << out;
    EXPECT_TRUE(played["hits"].empty()) << played["hits"];
  }
}

TEST_F(SimulateCommandTest, BadInputFailsWithAMessage) {
  struct Case {
    std::string args;
    int code;
    std::vector<std::string> lines;  // each in the message
  };
  // Exit code 2 stands for taps that cannot be read, 1 for a level that cannot be found or has
  // mistakes in its map. The broken map must report both of its mistakes in one run, each with the
  // file, the object's id and the field.
  const Case cases[] = {
      {"level01 --taps 1,soon", 2, {"'soon' is not a time"}},
      {"level01 --taps -1", 2, {"is not a time"}},
      {"no-such-level", 1, {"no-such-level"}},
      // Every mistake of the map, not a level that never starts.
      {"'" + WriteBrokenLevel().string() + "'", 1,
       {"broken.tmj: object '#1', field 'x': 40 px is not on a cell edge (multiples of 32 px)\n",
        "broken.tmj: object '#3' (Spikes), field 'type': unknown object type 'hazard'; did you mean 'Hazard'?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.code);
    for (const std::string& line : c.lines) EXPECT_NE(err.find(line), std::string::npos) << err;
    // The map's mistakes have to be caught before play; a message that the level did not start
    // would hide the reason.
    EXPECT_EQ(err.find("did not start"), std::string::npos) << err;
    // A failed run prints no report, so a script reading the standard output does not take half a
    // result for a whole one.
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
