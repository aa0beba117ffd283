/*
 * Runs the `solve` and `verify-levels` commands in a child process on small levels written by
 * FixtureDir, and checks their exit codes and messages. The walls given to WriteLevel decide what
 * can be solved and in which layout. One test feeds the printed taps back into `simulate`, so a
 * plan counts only if the game itself reaches the exit with it.
 */
#include <gtest/gtest.h>

#include <string>

#include "RollhopCommand.h"
#include "SolverFixtures.h"

namespace {

using solver_test::FixtureDir;

class SolveCommandTest : public ::testing::Test {
 protected:
  SolveCommandTest() : dir("solve-command") {}
  int Run(const std::string& command, const std::string& args) {
    return app_test::RunRollhop(command, args, dir.Path(), out, err);
  }
  FixtureDir dir;
  std::string out, err;
};

TEST_F(SolveCommandTest, PrintsTheTapsThatSimulateThenPlaysToTheExit) {
  const std::string level = "'" + dir.WriteLevel("wall", {{2, true, false, false}}).string() + "'";
  ASSERT_EQ(Run("solve", level + " --jobs 2 --max-seconds 20 --budget 2000 --beam 4"), 0) << err;
  EXPECT_NE(out.find("solved with"), std::string::npos) << out;
  EXPECT_NE(out.find("taps (steps): "), std::string::npos) << out;
  EXPECT_NE(out.find("tried "), std::string::npos) << out;
  // 10 is the length of the label "taps (s): ", so the text taken is the rest of that line. It has
  // to be copied out before the next Run replaces `out`.
  const size_t at = out.find("taps (s): ") + 10;
  const std::string taps = out.substr(at, out.find('\n', at) - at);
  ASSERT_EQ(Run("simulate", level + " --taps " + taps + " --max-seconds 20"), 0) << err;
  EXPECT_NE(out.find("\"reachedExit\": true"), std::string::npos) << "taps " << taps << ": " << out;
}

TEST_F(SolveCommandTest, ExitCodesSaySolvedUnsolvedOrBadOptions) {
  const std::string wall = "'" + dir.WriteLevel("wall", {{2, true, false, false}}).string() + "'";
  const std::string high = "'" + dir.WriteLevel("high", {{6, true, false, false}}).string() + "'";
  struct Case {
    std::string args;
    int code;
    const char* says;  // in the output or the errors
  };
  // Code 1 means the search ran and found no plan; code 2 means it was given options or a level it
  // cannot use. The wall of six cells is the one too high to pass.
  const Case cases[] = {
      {high + " --jobs 2 --max-seconds 20 --budget 800 --beam 3", 1, "unsolved: no tap plan reaches the exit"},
      {wall + " --jobs -1", 2, "--jobs: -1"},
      {wall + " --mode sideways", 2, "--mode: 'sideways'"},
      {wall + " --max-seconds 0", 2, "--max-seconds: 0"},
      {wall + " --budget 0", 2, "--budget: 0"},
      {"no-such-level", 2, "no-such-level"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("solve", c.args), c.code) << c.args << "\n" << out << err;
    EXPECT_NE((out + err).find(c.says), std::string::npos) << c.args << "\n" << out << err;
  }
}

TEST_F(SolveCommandTest, VerifyLevelsNamesEachFailingLevelAndWhy) {
  // The wall stands in the rewarded layout alone, so the regular one is a bare floor and the
  // easier of the two.
  dir.WriteLevel("harder", {{2, false, true, false}});
  const std::string catalogue = "'" + dir.WriteCatalogue({{"harder", 30}}).string() + "'";
  ASSERT_EQ(Run("verify-levels", "--catalogue " + catalogue + " --jobs 2 --players 3 --budget 1500"), 1) << out << err;
  EXPECT_NE(out.find("harder       regular"), std::string::npos) << out;
  EXPECT_NE(out.find("harder       rewarded"), std::string::npos) << out;
  EXPECT_NE(err.find("FAIL harder: the rewarded layout is not easier"), std::string::npos) << err;

  EXPECT_EQ(Run("verify-levels", "--catalogue '" + (dir.Path() / "none.json").string() + "'"), 2);
  EXPECT_NE(err.find("none.json"), std::string::npos) << err;
}

}  // namespace
