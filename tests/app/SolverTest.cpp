#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SolverFixtures.h"
#include "app/Solver.h"
#include "app/SolverPool.h"

namespace {

using solver_test::FixtureDir;
using solver_test::ToolEngine;
using solver_test::Wall;

app::SolveOptions QuickSearch() {
  app::SolveOptions options;
  options.maxSeconds = 20;
  options.budget = 3000;
  options.beam = 4;
  return options;
}

// The steps on which one tap takes the hero over the wall, found by trying every one.
std::vector<int64_t> WorkingSingleTaps(app::SolverPool& pool, int64_t upTo) {
  std::vector<app::RunJob> jobs;
  for (int64_t s = 0; s < upTo; ++s) {
    app::RunJob job;
    job.taps = {s};
    job.maxSteps = 1000;
    jobs.push_back(job);
  }
  std::vector<int64_t> working;
  std::vector<app::RunResult> results = pool.Run(jobs);
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i].end == app::RunEnd::Exit) working.push_back(static_cast<int64_t>(i));
  return working;
}

TEST(SolverTest, FindsATapInsideTheOneWindowThatClearsALowWallAndTheRunIsTheSameReplayed) {
  FixtureDir dir("solver-wall");
  app::SolverPool pool(ToolEngine, dir.WriteLevel("wall", {{2, true, false, false}}).string(), game::GameMode::Regular, 2);
  const std::vector<int64_t> working = WorkingSingleTaps(pool, 250);
  ASSERT_FALSE(working.empty()) << "the fixture's wall must be jumpable";
  ASSERT_GT(working.front(), 0) << "a tap at the start lands before the wall";
  EXPECT_EQ(working.back() - working.front() + 1, static_cast<int64_t>(working.size())) << "one window";

  app::Solution solution = Solve(pool, QuickSearch());
  ASSERT_TRUE(solution.solved) << solution.why;
  ASSERT_FALSE(solution.taps.empty());
  EXPECT_TRUE(std::any_of(solution.taps.begin(), solution.taps.end(), [&](int64_t t) {
    return t >= working.front() && t <= working.back();
  })) << "a tap in the window " << working.front() << ".." << working.back();
  EXPECT_GT(solution.time, 0);
  EXPECT_GT(solution.tried, 0);

  // The plan found plays the same way again: the exit on the same step.
  app::RunJob again;
  again.taps = solution.taps;
  app::RunResult replay = pool.Run({again})[0];
  EXPECT_EQ(replay.end, app::RunEnd::Exit);
  EXPECT_EQ(replay.endStep, solution.exitStep);
  EXPECT_DOUBLE_EQ(replay.exitTime, solution.time);
}

TEST(SolverTest, ACuedTapComesWhenTheHeroPassesItsPlaceOrAfterTheTapBeforeIt) {
  FixtureDir dir("solver-cues");
  app::SolverPool pool(ToolEngine, dir.WriteLevel("wall", {{2, true, false, false}}).string(), game::GameMode::Regular, 2);
  const std::vector<int64_t> working = WorkingSingleTaps(pool, 250);
  ASSERT_GE(working.size(), 3u);
  const int64_t tap = working[working.size() / 2], lead = 15;
  ASSERT_GT(tap, lead);
  app::RunJob trace;
  trace.taps = {tap};
  trace.traceSteps = {tap - lead};
  const app::RunResult traced = pool.Run({trace})[0];
  ASSERT_EQ(traced.trace.size(), 1u);
  ASSERT_GT(traced.trace[0].vx, 0) << "the hero runs right";

  struct Case {
    const char* name;
    app::TapCue cue;
    int64_t expected;
  };
  const app::HeroSample at = traced.trace[0];
  const Case cases[] = {
      {"at its place", {false, at.x, at.y, 1, lead, 0, 1000}, tap},
      {"late", {false, at.x, at.y, 1, lead, 2, 1000}, tap + 2},
      {"early", {false, at.x, at.y, 1, lead, -3, 1000}, tap - 3},
      {"after the start", {true, 0, 0, 1, tap, 0, 0}, tap},
      // Running right, the hero never crosses a place met running left: the player taps anyway.
      {"place never seen", {false, at.x, at.y, -1, lead, 0, 40}, 40 + lead},
      {"place far above", {false, at.x, at.y + 10, 1, lead, 0, 40}, 40 + lead},
  };
  std::vector<app::RunJob> jobs;
  for (const Case& c : cases) {
    app::RunJob job;
    job.cues = {c.cue};
    job.maxSteps = 1000;
    jobs.push_back(job);
  }
  const std::vector<app::RunResult> results = pool.Run(jobs);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(results[i].taps, std::vector<int64_t>{cases[i].expected}) << cases[i].name;
  EXPECT_EQ(results[0].end, app::RunEnd::Exit);
}

TEST(SolverTest, AWallNoJumpClearsIsUnsolvedWithinTheBoundAndSaysHowCloseItCame) {
  FixtureDir dir("solver-high-wall");
  app::SolverPool pool(ToolEngine, dir.WriteLevel("high", {{6, true, false, false}}).string(), game::GameMode::Regular, 2);
  app::SolveOptions options = QuickSearch();
  options.budget = 1500;
  app::Solution solution = Solve(pool, options);
  EXPECT_FALSE(solution.solved);
  EXPECT_TRUE(solution.taps.empty());
  EXPECT_NE(solution.why.find("no tap plan reaches the exit"), std::string::npos) << solution.why;
  EXPECT_NE(solution.why.find("units from the exit"), std::string::npos) << solution.why;
}

// The hero first runs away from the exit, which a measure of straight distance calls no
// progress: the run must live on through the turn at the wall.
TEST(SolverTest, ALevelWhereTheHeroMustTurnAtAWallFirstIsSolved) {
  FixtureDir dir("solver-turn");
  app::SolverPool pool(ToolEngine, dir.WriteTurnLevel("turn").string(), game::GameMode::Regular, 2);
  app::RunJob untapped;
  untapped.maxSteps = 1000;
  const app::RunResult run = pool.Run({untapped})[0];
  ASSERT_NE(run.end, app::RunEnd::Exit) << "the ledge must need a jump";
  // Out to the wall and back to the ledge is more than the stall rule's steps.
  EXPECT_GT(run.endStep, 2 * untapped.stallSteps) << ToString(run.end);

  app::Solution solution = Solve(pool, QuickSearch());
  ASSERT_TRUE(solution.solved) << solution.why;
  app::RunJob again;
  again.taps = solution.taps;
  EXPECT_EQ(pool.Run({again})[0].end, app::RunEnd::Exit);
}

// The workers only share the tries out: the plans tried, and so where the budget stops the
// search, are the same on any number of them.
TEST(SolverTest, TheSearchIsTheSameOnAnyNumberOfWorkers) {
  FixtureDir dir("solver-jobs");
  const std::string level = dir.WriteTurnLevel("turn").string();
  app::SolveOptions options = QuickSearch();
  options.budget = 400;
  std::vector<app::Solution> solutions;
  for (int jobs : {1, 3}) {
    app::SolverPool pool(ToolEngine, level, game::GameMode::Regular, jobs);
    solutions.push_back(Solve(pool, options));
  }
  EXPECT_EQ(solutions[0].tried, solutions[1].tried);
  EXPECT_EQ(solutions[0].solved, solutions[1].solved);
  EXPECT_EQ(solutions[0].taps, solutions[1].taps);
  EXPECT_EQ(solutions[0].exitStep, solutions[1].exitStep);
  EXPECT_EQ(solutions[0].others, solutions[1].others);
  EXPECT_EQ(solutions[0].why, solutions[1].why);
}

TEST(SolverTest, ABrokenMapFailsWithTheStartUpsMessageNamingIt) {
  FixtureDir dir("solver-broken");
  const auto file = dir.Path() / "broken.tmj";
  std::ofstream(file) << "{\"type\": \"map\"";
  try {
    app::SolverPool pool(ToolEngine, file.string(), game::GameMode::Regular, 2);
    FAIL() << "a broken map started";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("broken.tmj: malformed JSON"), std::string::npos) << e.what();
  }
}

}  // namespace
