/*
 * Tests how run records are written, read, compared and kept as best runs, and how a replay is
 * matched to its map and version. Most tests start from Finished, whose path depends on nothing
 * but the step count, so an expected path can be rebuilt from a loaded record. The BestRuns tests
 * work through the shared current store, so their steps build on each other. The kill test puts a
 * SQLite file in that place and sets a memory store again before it deletes the file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/progress/RunRecord.h"
#include "platform/core/Application.h"
#include "platform/data/DataError.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using game::BestRuns;
using game::GameMode;
using game::RunRecord;

// Builds a completed run of level01 in the default mode. The path has a sample at step 0 and at
// each fifth step after it, so 48 steps give 10 samples and 100 steps give 21. The same step count
// gives the same path on every call, which the kill test relies on.
RunRecord Finished(uint64_t steps, std::string hash = "fnv1a64:0000000000000001") {
  RunRecord r;
  r.level = "level01";
  r.mapHash = std::move(hash);
  // The running version, so that ReplayMismatch finds no difference until a test sets another one.
  r.version = platform::Application::Version();
  r.taps = {12, 40, 41};
  r.end = "exit";
  r.reachedExit = true;
  r.steps = steps;
  r.deaths = 1;
  // Adding a third gives floats with no short decimal form, so a writer that rounded them would
  // fail the exact comparison after reading back.
  for (uint64_t i = 0; i * 5 <= steps; ++i) r.path.push_back({0.1f * static_cast<float>(i) + 1.0f / 3, -2.7f + 0.01f * i});
  return r;
}

TEST(RunRecord, WritesAndReadsBackEveryFieldExactly) {
  RunRecord r = Finished(48);
  // Differs from the regular mode that Finished leaves in place, so a mode lost on the way would
  // show.
  r.mode = GameMode::Hard;
  r.mapFile = "/levels/my level.tmj";
  r.askedTaps = std::vector<double>{0.21, 0.79, 0.8};
  RunRecord back = game::ReadRunRecord(game::WriteRunRecord(r), "run.json");
  EXPECT_EQ(back.level, r.level);
  EXPECT_EQ(back.mapFile, r.mapFile);
  EXPECT_EQ(back.mapHash, r.mapHash);
  EXPECT_EQ(back.mode, GameMode::Hard);
  EXPECT_EQ(back.version, r.version);
  EXPECT_EQ(back.taps, r.taps);
  EXPECT_EQ(back.askedTaps, r.askedTaps);
  EXPECT_EQ(back.end, "exit");
  EXPECT_TRUE(back.reachedExit);
  EXPECT_EQ(back.steps, 48u);
  EXPECT_EQ(back.deaths, 1);
  // Finished never sets stepSeconds, so this checks the record's own default after a round trip.
  EXPECT_FLOAT_EQ(back.stepSeconds, 0.02);
  ASSERT_EQ(back.path.size(), r.path.size());
  for (size_t i = 0; i < r.path.size(); ++i) EXPECT_EQ(back.path[i], r.path[i]) << i;  // bit for bit: the ghost's path
}

TEST(RunRecord, AMalformedReplayNamesTheFileAndTheField) {
  const std::string good = game::WriteRunRecord(Finished(48));
  // Changes the first match in a copy of the good text. The search is literal, spacing included,
  // so a change to the writer's layout makes the search fail here: the expectation reports the
  // missing text, and replace then throws because the position is npos.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    std::string field;
  };
  // Each case breaks one thing, and the expected field points at the exact culprit. In [12,41,40]
  // the third tap comes before the second, so taps[2] is named. A tap at step 0 is refused as well
  // as a negative one. Replacing the opening brackets puts a bad point in front of the good ones,
  // so path[0] is named.
  const std::vector<Case> cases = {
      {"[1, 2]", "not a JSON object"},
      {"{\"format\": ", "line"},
      {replaced("\"rollhop-replay\"", "\"other\""), "field 'format'"},
      {replaced("\"formatVersion\": 1", "\"formatVersion\": 7"), "field 'formatVersion'"},
      {replaced("\"level\": \"level01\"", "\"level\": 3"), "field 'level'"},
      {replaced("\"mode\": \"regular\"", "\"mode\": \"easy\""), "field 'mode'"},
      {replaced("\"taps\": [12,40,41]", "\"taps\": [12,41,40]"), "field 'taps[2]'"},
      {replaced("\"taps\": [12,40,41]", "\"taps\": [0]"), "field 'taps[0]'"},
      {replaced("\"taps\": [12,40,41]", "\"taps\": [-3]"), "field 'taps[0]'"},
      {replaced("\"taps\": [12,40,41]", "\"taps\": \"12\""), "field 'taps'"},
      {replaced("\"end\":\"exit\"", "\"end\":\"won\""), "field 'outcome.end'"},
      {replaced("\"steps\":48", "\"steps\":4.5"), "field 'outcome.steps'"},
      {replaced("\"deaths\":1", "\"deaths\":-1"), "field 'outcome.deaths'"},
      {replaced("\"pathEvery\": 5", "\"pathEvery\": 0"), "field 'pathEvery'"},
      {replaced("[[", "[[1],["), "field 'path[0]'"},
      {replaced("[[", "[[\"x\",2],["), "field 'path[0]'"},
      {replaced(",\n  \"path\"", ",\n  \"nopath\""), "field 'path'"},
      {replaced("\"stepSeconds\": 0.02", "\"stepSeconds\": 0"), "field 'stepSeconds'"},
  };
  for (const Case& c : cases) {
    // Only a DataError is caught. Any other exception type leaves the test body and fails the
    // test.
    try {
      game::ReadRunRecord(c.text, "runs/mine.json");
      ADD_FAILURE() << "read: " << c.text;
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("runs/mine.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
}

TEST(RunRecord, ThePathAtAStepIsTheSampleThereAndBlendsBetween) {
  RunRecord r;
  r.pathEvery = 5;
  r.path = {{0, 0}, {1, 2}, {3, -2}};
  struct Case {
    double step;
    platform::Vector2 at;
  };
  // The samples lie at steps 0, 5 and 10. Step 7 is 0.4 of the way from (1, 2) to (3, -2), so x is
  // 1 + 0.4 * 2 = 1.8 and y is 2 - 0.4 * 4 = 0.4. Steps before the start or past the end, such as
  // -3 and 40, give the first or last sample.
  for (const Case& c : std::vector<Case>{{0, {0, 0}}, {5, {1, 2}}, {10, {3, -2}}, {2.5, {0.5f, 1}}, {7, {1.8f, 0.4f}},
                                         {-3, {0, 0}}, {40, {3, -2}}}) {
    platform::Vector2 p = r.PositionAt(c.step);
    EXPECT_FLOAT_EQ(p.x, c.at.x) << c.step;
    EXPECT_FLOAT_EQ(p.y, c.at.y) << c.step;
  }
}

class BestRunsTest : public testing_support::EngineFixture {};

TEST_F(BestRunsTest, OnlyAFasterFinishedRunOfTheSameMapReplacesTheBest) {
  struct Case {
    const char* what;
    RunRecord run;
    bool kept;
    uint64_t bestSteps;
  };
  // With 100 steps it would beat every best in the table, so not having reached the exit is the
  // one reason to turn it down.
  RunRecord unfinished = Finished(100);
  unfinished.end = "restart";
  unfinished.reachedExit = false;
  // Slower than the regular best of 450 at that point, so it can be kept only because modes are
  // stored apart.
  RunRecord otherMode = Finished(900);
  otherMode.mode = GameMode::Rewarded;
  // In order: each case meets the best the ones before left.
  const std::vector<Case> cases = {
      {"the first finished run", Finished(500), true, 500},
      {"a slower one", Finished(600), false, 500},
      {"as fast", Finished(500), false, 500},
      {"an attempt that did not finish", unfinished, false, 500},
      {"a faster one", Finished(450), true, 450},
      {"another mode has a best of its own", otherMode, true, 450},
      {"a slower run on a changed map", Finished(800, "fnv1a64:00000000000000ff"), true, 800},
  };
  // The regular best is read after every offer, including the one in another mode, which must
  // leave it at 450. The last case has 800 steps against 450 and still wins, because a best for a
  // different map hash does not count.
  for (const Case& c : cases) {
    EXPECT_EQ(BestRuns::Offer(c.run), c.kept) << c.what;
    std::optional<RunRecord> best = BestRuns::Load("level01", GameMode::Regular);
    ASSERT_TRUE(best) << c.what;
    EXPECT_EQ(best->steps, c.bestSteps) << c.what;
  }
  EXPECT_EQ(BestRuns::Load("level01", GameMode::Rewarded)->steps, 900u);
  EXPECT_EQ(BestRuns::Key("level01", GameMode::Hard), "BestRun/level01/hard");

  // What cannot be read is no best: the next finished run takes its place.
  platform::Store::Current().SetString(BestRuns::Key("level01", GameMode::Regular), "{\"format\": \"rollhop-replay\"");
  EXPECT_FALSE(BestRuns::Load("level01", GameMode::Regular));
  // 2000 steps would lose to the 800 stored before, so acceptance shows that the unreadable entry
  // counts as no best.
  EXPECT_TRUE(BestRuns::Offer(Finished(2000)));
}

// A child process overwrites the best run in a loop and is killed at an arbitrary moment. The
// parent then reopens the same file and must find one complete record, whichever it is.
TEST_F(BestRunsTest, AKillDuringTheWriteOfABestRunLeavesAWholeBest) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("rollhop-bestrun-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "store.sqlite3";
  platform::Store::SetCurrent(platform::SqliteStore::OpenOrRecover(file));
  RunRecord previous = Finished(5000);
  ASSERT_TRUE(BestRuns::Offer(previous));
  // Swaps the SQLite store out before the fork, because an open SQLite connection must not be
  // carried into a child process. The child opens its own.
  platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Faster runs with long paths, written as fast as they go, until killed.
    platform::Store::SetCurrent(platform::SqliteStore::OpenOrRecover(file));
    // The step count runs from 4999 down to 200 and starts again, so it stays below the previous
    // best of 5000 and never underflows. Store is called instead of Offer because the jump back
    // from 200 to 4999 would be refused as slower.
    for (uint64_t i = 0; i < 1000000; ++i) BestRuns::Store(Finished(4999 - i % 4800));
    ::_exit(0);
  }
  // Gives the child time to get into its writes. If the kill comes before the first one is
  // complete, the previous best is still there and the checks below hold too.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ::kill(child, SIGKILL);
  // Waiting for the child makes sure it is gone, and its file locks with it, before the file is
  // opened again.
  int status = 0;
  ::waitpid(child, &status, 0);

  platform::Store::SetCurrent(platform::SqliteStore::OpenOrRecover(file));
  std::optional<RunRecord> best = BestRuns::Load("level01", GameMode::Regular);
  ASSERT_TRUE(best) << "the best run was lost";
  // A whole record: the previous best, or one the child finished writing.
  EXPECT_LE(best->steps, previous.steps);
  // Rebuilds the path from the loaded step count. 4999 steps give 1000 samples and 5000 give 1001,
  // so steps from one write mixed with a path from another would show in the length or the last
  // point.
  EXPECT_EQ(best->path.size(), Finished(best->steps).path.size());
  EXPECT_EQ(best->path.back(), Finished(best->steps).path.back());
  // Lets go of the SQLite store before its directory is deleted.
  platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  fs::remove_all(dir);
}

TEST(RunRecord, AReplayOfAnotherMapOrVersionSaysWhatDiffers) {
  const fs::path dir = fs::temp_directory_path() / ("rollhop-replaymap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path map = dir / "level.tmj";
  // The temporary stream closes at the end of the statement, so the text is in the file before it
  // is hashed.
  std::ofstream(map) << "{\"type\": \"map\"}";
  RunRecord r = Finished(100, game::HashMapFile(map));
  EXPECT_EQ(game::ReplayMismatch(r, map, "mine.json"), "");

  // A trailing space leaves the JSON's meaning as it was but changes the bytes, and the hash
  // covers the bytes.
  std::ofstream(map, std::ios::app) << " ";
  std::string changed = game::ReplayMismatch(r, map, "mine.json");
  EXPECT_NE(changed.find("mine.json"), std::string::npos) << changed;
  EXPECT_NE(changed.find("another level file"), std::string::npos) << changed;
  EXPECT_NE(changed.find(map.string()), std::string::npos) << changed;

  // Takes the new hash so that the map matches again and the version is the one difference left.
  r.mapHash = game::HashMapFile(map);
  r.version = "0.0.1-old";
  std::string older = game::ReplayMismatch(r, map, "mine.json");
  EXPECT_NE(older.find("version 0.0.1-old"), std::string::npos) << older;

  // A missing map is reported in the returned text, not by an exception.
  EXPECT_NE(game::ReplayMismatch(r, dir / "gone.tmj", "mine.json").find("cannot be read"), std::string::npos);
  fs::remove_all(dir);
}

TEST(RunRecord, TheMapHashIsFnv1a64) {
  // The published FNV-1a test vectors: a hash that changes would refuse every stored replay.
  EXPECT_EQ(game::Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(game::Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(game::Fnv1a64("foobar"), 0x85944171f73967e8ull);
}

}  // namespace
