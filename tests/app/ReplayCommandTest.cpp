/*
 * Records runs of the rollhop program with `simulate --record`, plays them back with `replay`, and
 * checks that both reports agree or that a replay which no longer fits is refused. The program
 * runs as a child process through the shell, so the tests judge it by its exit code, its two
 * output streams and the files in the test's folder. Simulate has to come first, because it writes
 * the run.json that Replay and Edited work from. Both commands fill the same `out` and `err`, so
 * each run replaces the text of the one before.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RollhopCommand.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class ReplayCommandTest : public ::testing::Test {
 protected:
  // The process id keeps test programs that run at the same time out of each other's folder.
  ReplayCommandTest() : dir(fs::temp_directory_path() / ("rollhop-replay-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~ReplayCommandTest() override { fs::remove_all(dir); }

  int Simulate(const std::string& args) { return app_test::RunRollhop("simulate", args, dir, out, err); }
  int Replay(const fs::path& file) { return app_test::RunRollhop("replay", "'" + file.string() + "'", dir, out, err); }
  // The replay of a run with one member of its JSON replaced.
  fs::path Edited(const fs::path& replay, const std::string& from, const std::string& to) {
    // Changes the first match alone and leaves the source replay as it was; the result goes to
    // edited.json, over any earlier edit. When `from` is not found the expectation fails and an
    // unchanged copy is written.
    std::string text = app_test::ReadFile(replay);
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    fs::path file = dir / "edited.json";
    std::ofstream(file) << text;
    return file;
  }

  fs::path dir;
  std::string out, err;
};

TEST_F(ReplayCommandTest, AReplayGivesTheReportOfTheRecordedRunStepForStep) {
  const fs::path hazard = app_test::WriteHazardLevel(dir);  // the hero dies on it and comes back
  struct Case {
    std::string run;
    bool reachedExit;
    bool died;
  };
  const std::vector<Case> cases = {
      {"first --catalogue '" ROLLHOP_TEST_CATALOGUE "' --taps 3.2 --max-seconds 30", true, false},  // to the exit
      {"level01 --taps 1,2.03,3.5 --max-seconds 12", false, false},  // a map outside the catalogue, stopped by the clock
      {"'" + hazard.string() + "' --taps 0.31 --max-seconds 9", false, true},  // deaths within the attempt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    const fs::path replay = dir / "run.json";
    ASSERT_EQ(Simulate(c.run + " --record '" + replay.string() + "'"), 0) << err;
    // A copy, since Replay below overwrites `out`.
    const std::string simulated = out;
    Json report = Json::parse(simulated);
    EXPECT_EQ(report["reachedExit"], c.reachedExit);
    EXPECT_EQ(report["deaths"].get<int>() > 0, c.died) << simulated;
    Json recorded = Json::parse(app_test::ReadFile(replay));
    EXPECT_EQ(recorded["outcome"]["reachedExit"], c.reachedExit);
    EXPECT_EQ(recorded["taps"].size(), report["taps"].size()) << "each tap as a step";

    ASSERT_EQ(Replay(replay), 0) << err;
    EXPECT_EQ(out, simulated);  // every field, the path included
  }
}

TEST_F(ReplayCommandTest, AReplayOfAChangedLevelOrAnotherVersionIsRefused) {
  const fs::path hazard = app_test::WriteHazardLevel(dir);  // the hero dies on it and comes back
  const fs::path replay = dir / "run.json";
  ASSERT_EQ(Simulate("'" + hazard.string() + "' --taps 0.31 --max-seconds 3 --record '" + replay.string() + "'"), 0) << err;

  // dump() gives the version with its JSON quotes, so the replacement brings its own quotes too.
  const fs::path older = Edited(replay, Json::parse(app_test::ReadFile(replay))["version"].dump(), "\"0.0.0-older\"");
  EXPECT_EQ(Replay(older), 2);
  EXPECT_NE(err.find(older.string()), std::string::npos) << err;
  EXPECT_NE(err.find("version 0.0.0-older"), std::string::npos) << err;
  EXPECT_EQ(out, "") << "nothing played";

  // A trailing newline does not change what the JSON means, so even a difference in white space
  // has to be refused. run.json itself is unedited here, which rules out the version as the
  // reason.
  std::ofstream(hazard, std::ios::app) << "\n";
  EXPECT_EQ(Replay(replay), 2);
  EXPECT_NE(err.find(replay.string()), std::string::npos) << err;
  EXPECT_NE(err.find("another level file"), std::string::npos) << err;
  EXPECT_NE(err.find(hazard.string()), std::string::npos) << err;
  EXPECT_EQ(out, "");
}

TEST_F(ReplayCommandTest, AMalformedReplayIsRefusedNamingTheFileAndField) {
  const fs::path replay = dir / "run.json";
  ASSERT_EQ(Simulate("level01 --taps 1 --max-seconds 2 --record '" + replay.string() + "'"), 0) << err;
  struct Case {
    std::string from, to, says;
  };
  // The search texts rely on the recorder's spacing, one blank after the colon. The last case
  // drops the file's first brace.
  const std::vector<Case> cases = {
      {"\"taps\": [", "\"tapz\": [", "field 'taps': missing"},
      {"\"mode\": \"regular\"", "\"mode\": \"fast\"", "field 'mode'"},
      {"\"path\": [[", "\"path\": [[\"left\",", "field 'path[0]'"},
      {"{", "", "malformed JSON at line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const fs::path bad = Edited(replay, c.from, c.to);
    EXPECT_EQ(Replay(bad), 2);
    EXPECT_NE(err.find(bad.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  EXPECT_EQ(Replay(dir / "none.json"), 2);
  EXPECT_NE(err.find((dir / "none.json").string()), std::string::npos) << err;
}

}  // namespace
