/*
 * Runs the game's play command with JSON scripts and judges it by its exit code, the states it
 * prints, its error text and the values left in its store. The fixture holds a temporary directory
 * for scripts, stores and captured output, and Run starts the game and waits for it, filling out
 * and err. The test that kills the game starts the process itself, as it needs the process id
 * while the game is running. Scripts that must be refused go straight to ParseScript, without a
 * game. Stored values are read only after the game that wrote them has ended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/PlayScript.h"
#include "platform/store/SqliteStore.h"
#include "RollhopCommand.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using app_test::Rollhop;

// From the menu into level 1, through its tutorial, to its end.
constexpr const char* FinishFirstLevel = R"(
  {"waitFor": "MainMenuStart"}, {"tap": true}, {"waitFor": "Tutorial"}, {"press": "CloseTutorialButton"},
  {"assert": "Play"}, {"wait": 3.2}, {"tap": true}, {"waitFor": {"event": "OnReachExit", "timeout": 30}},
  {"waitFor": "LevelEndMenu"}, {"tap": true}, {"waitFor": "Play"})";

// The process id in the directory name keeps test processes running at the same time out of each
// other's stores and scripts.
class PlayCommandTest : public ::testing::Test {
 protected:
  PlayCommandTest() : dir(fs::temp_directory_path() / ("rollhop-play-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~PlayCommandTest() override { fs::remove_all(dir); }

  // Adds the list brackets itself, so steps are passed as bare objects with commas between them;
  // that is what lets tests append to FinishFirstLevel. A second script of the same name replaces
  // the first. The stream is a temporary and closes at the end of its statement, so the file is
  // complete when its path is returned.
  fs::path Script(const std::string& name, const std::string& steps) {
    fs::path file = dir / (name + ".json");
    std::ofstream(file) << "[" << steps << "]";
    return file;
  }
  // On the tests' own catalogue, whose first level is finished by a tap at 3.2 s.
  int Run(const std::string& args) {
    // ROLLHOP_TEST_CATALOGUE has to be a string literal, since it is joined with its neighbours at
    // compile time.
    return app_test::RunRollhop("play", "--catalogue '" ROLLHOP_TEST_CATALOGUE "' " + args, dir, out, err);
  }
  static std::string Read(const fs::path& file) { return app_test::ReadFile(file); }
  // Opens the store anew for each value. An empty result equals no number, so a key that was never
  // written fails the comparisons made with it.
  std::optional<int32_t> Stored(const fs::path& store, const char* key) {
    auto opened = platform::SqliteStore::Open(store);
    return opened->GetInt(key);
  }

  fs::path dir;
  std::string out, err;
};

TEST_F(PlayCommandTest, AScriptPlaysFromTheMenuIntoTheNextLevelPrintingEveryState) {
  ASSERT_EQ(Run("--script '" + Script("session", FinishFirstLevel).string() + "'"), 0) << out << err;
  // Each state once per visit, in the order the game went through them, with its time.
  const char* order[] = {"MainMenuStart", "StartGameAnim", "BuildLevel", "Tutorial", "Play", "ReachExit",
                         "LevelEndMenu", "NextLevelAnimationButton", "LevelEndAd", "LoadNextLevel", "BuildLevel",
                         "StartPlay", "Play"};
  // Each search starts just past the beginning of the previous match, so the states must appear in
  // this order and the second "BuildLevel" and "Play" need lines of their own. Other states may
  // lie between. The two spaces before the name and the line break after it keep "Play" from
  // matching inside "StartPlay".
  size_t at = 0;
  for (const char* state : order) {
    size_t found = out.find(std::string("  ") + state + "\n", at);
    ASSERT_NE(found, std::string::npos) << state << " after offset " << at << " in\n" << out;
    at = found + 1;
  }
  EXPECT_THAT(out, ::testing::ContainsRegex("[0-9]+\\.[0-9]{2}  ReachExit\n"));
  EXPECT_TRUE(err.empty()) << err;
}

// RestartLevel leads on within the frame it is entered in; waiting for it still sees it.
TEST_F(PlayCommandTest, AStateTheGamePassesThroughWithinAFrameCountsAsReached) {
  const std::string steps = R"({"waitFor": "MainMenuStart"}, {"tap": true}, {"waitFor": "Tutorial"},
      {"press": "CloseTutorialButton"}, {"wait": 1}, {"press": "PauseButton"}, {"wait": 0.5}, {"press": "RestartButton"},
      {"waitFor": {"state": "RestartLevel", "timeout": 10}}, {"waitFor": "Tutorial"})";
  ASSERT_EQ(Run("--script '" + Script("restart", steps).string() + "'"), 0) << out << err;
}

TEST_F(PlayCommandTest, AStepThatCannotBeDoneStopsTheScriptNamingItAndWhy) {
  struct Case {
    const char* steps;
    const char* message;
  };
  // Steps are counted from 1, so the failing press after a wait is step 2. An assert looks at the
  // state at once, while a waitFor gives up only after its timeout.
  const Case cases[] = {
      {R"({"waitFor": "MainMenuStart"}, {"press": "NoSuchButton"})",
       "step 2 (press NoSuchButton): no button 'NoSuchButton' on screen in state 'MainMenuStart' (on screen:"},
      {R"({"waitFor": {"state": "Pause", "timeout": 2}})", "step 1 (wait for state Pause): not seen within 2 s"},
      {R"({"assert": "Play"})", "step 1 (assert state Play): the game is in state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(Run("--script '" + Script("failing", c.steps).string() + "'"), 1);
    EXPECT_THAT(err, HasSubstr(c.message));
  }
}

TEST(PlayScriptTest, ABadScriptIsRefusedNamingTheStepAndField) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[{\"tap\": true", "s.json: not JSON"},
      {R"({"tap": true})", "s.json: a script is a JSON list of steps"},
      {R"([{"tap": true}, {"jump": 1}])", "s.json: step 2: no step 'jump'"},
      {R"([{"tap": true, "wait": 1}])", "s.json: step 1: a step is an object with one of"},
      {R"([{"wait": -1}])", "s.json: step 1: 'wait' must be a number of seconds"},
      {R"([{"wait": "soon"}])", "s.json: step 1: 'wait' must be a number of seconds"},
      {R"([{"press": ""}])", "s.json: step 1: 'press' must be a non-empty text"},
      {R"([{"waitFor": {"state": "Play", "event": "OnReachExit"}}])", "step 1: 'waitFor' takes a state or an event, not both"},
      {R"([{"waitFor": {"timeout": 3}}])", "step 1: 'waitFor' needs a state or an event"},
      {R"([{"waitFor": {"state": "Play", "within": 3}}])", "step 1: 'waitFor' has no field 'within'"},
      {R"([{"screenshot": "shot.bmp"}])", "step 1: 'screenshot' names a .png file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only std::invalid_argument counts as a refusal; an exception of another type leaves the test
    // body and fails the test. A text that is accepted reaches the ADD_FAILURE.
    try {
      app::ParseScript(c.text, "s.json");
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST_F(PlayCommandTest, TheSettingsSwitchesOutliveARestart) {
  const fs::path store = dir / "store.sqlite3";
  // The closing assert shows that the script is still in the menu after the three switches, so the
  // values are stored without a level being started.
  const std::string flip = R"({"waitFor": "MainMenuStart"}, {"press": "Settings Button"}, {"wait": 1},
      {"press": "GraphicsButton"}, {"press": "SoundButton"}, {"press": "MusicButton"}, {"assert": "MainMenu"})";
  ASSERT_EQ(Run("--store '" + store.string() + "' --script '" + Script("flip", flip).string() + "'"), 0) << out << err;
  EXPECT_EQ(Stored(store, "HighQuality"), 1);
  EXPECT_EQ(Stored(store, "SoundOn"), 0);
  EXPECT_EQ(Stored(store, "MusicOn"), 0);
  // Each switch flips what the restarted game read back, so a second run puts them all back.
  ASSERT_EQ(Run("--store '" + store.string() + "' --script '" + Script("flip", flip).string() + "'"), 0) << out << err;
  // The exact opposite of the values after the first run. Had the game started from its defaults
  // again, the first run's values would be here once more.
  EXPECT_EQ(Stored(store, "HighQuality"), 0);
  EXPECT_EQ(Stored(store, "SoundOn"), 1);
  EXPECT_EQ(Stored(store, "MusicOn"), 1);
}

TEST_F(PlayCommandTest, QuittingMidLevelKeepsTheProgressMade) {
  const fs::path store = dir / "store.sqlite3";
  // No state is called "Never", so that step can only time out, which would fail the script. An
  // exit code of 0 therefore shows that the game's end stopped the script first.
  const std::string steps = std::string(FinishFirstLevel) +
                            R"(, {"press": "PauseButton"}, {"assert": "Pause"}, {"press": "ExitButton"},
                               {"waitFor": {"state": "Never", "timeout": 5}})";
  // The exit ends the game before the last step is over: the script stops there, cleanly.
  ASSERT_EQ(Run("--store '" + store.string() + "' --script '" + Script("quit", steps).string() + "'"), 0) << out << err;
  EXPECT_THAT(out, HasSubstr("  GameExit\n"));
  EXPECT_EQ(Stored(store, "Level"), 2);
}

TEST_F(PlayCommandTest, AGameKilledOutrightKeepsEveryLevelItSaved) {
  const fs::path store = dir / "store.sqlite3";
  // The hour-long wait keeps the game running after the first level, so that it ends by the signal
  // and not by reaching the end of its script.
  const std::string steps = std::string(FinishFirstLevel) + R"(, {"waitFor": {"state": "Never", "timeout": 3600}})";
  fs::path script = Script("kill", steps), output = dir / "kill.txt";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child sends its output to files and then becomes the game; the redirected descriptors
  // survive the exec. No shell is involved, so the paths go in without quotes. If the exec fails,
  // _exit leaves at once, without running the parent's test code or removing the shared directory
  // in the child.
  if (pid == 0) {
    std::freopen(output.c_str(), "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(Rollhop().c_str(), "rollhop", "play", "--catalogue", ROLLHOP_TEST_CATALOGUE, "--store", store.c_str(), "--script",
            script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Killed once the game is playing the level after the one it saved.
  bool saved = false;
  // Polls for at least 10 s in all (2000 times 5 ms) before giving up. This works only if the game
  // writes out each state line as it happens, as lines held in a buffer would not be in the file
  // yet.
  for (int i = 0; i < 2000 && !saved; ++i) {
    std::string text = Read(output);
    // The first level prints "Play" too, so only a "Play" after the end menu shows that the next
    // level has begun.
    size_t end = text.find("  LevelEndMenu\n");
    saved = end != std::string::npos && text.find("  Play\n", end) != std::string::npos;
    if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  // The child is killed and collected before saved is checked, so a failing test leaves no game
  // running behind it. Had the game ended by itself, the status would hold its exit code and
  // WIFSIGNALED would be false.
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(saved) << Read(output);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game was still playing when killed";
  // SIGKILL cannot be caught, so no shutdown code ran: the 2 must have been stored while the game
  // was playing.
  EXPECT_EQ(Stored(store, "Level"), 2);
}

}  // namespace
