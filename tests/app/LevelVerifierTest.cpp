#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "SolverFixtures.h"
#include "app/LevelVerifier.h"

namespace {

using solver_test::FixtureDir;
using solver_test::ToolEngine;
using solver_test::Wall;

app::VerifyOptions QuickOptions() {
  app::VerifyOptions options;
  options.jobs = 2;
  options.solve.maxSeconds = 20;
  options.solve.budget = 3000;
  options.solve.beam = 3;
  options.solve.patience = 1;
  options.solve.others = 2;
  options.human.players = 4;
  return options;
}

// The colon after the level name keeps a level from matching messages of another whose name merely
// begins the same way. The reason may stand anywhere in the message.
bool Names(const std::vector<std::string>& failures, const std::string& level, const std::string& why) {
  return std::any_of(failures.begin(), failures.end(), [&](const std::string& f) {
    return f.starts_with(level + ":") && f.find(why) != std::string::npos;
  });
}

TEST(LevelVerifierTest, ModesAreTheLayoutsThatDiffer) {
  FixtureDir dir("verify-modes");
  struct Case {
    const char* name;
    std::vector<Wall> walls;
    std::vector<std::string> modes;
  };
  // The three flags of a wall switch it on in the regular, rewarded and hard layouts, in that
  // order. In "rewarded" the wall is missing only from the rewarded layout, so hard equals regular
  // and is not listed.
  const Case cases[] = {
      {"plain", {}, {"regular"}},
      {"rewarded", {{2, true, false, true}}, {"regular", "rewarded"}},
      {"hard", {{2, true, true, false}, {3, false, false, true}}, {"regular", "hard"}},
      // A rewarded group that builds what the regular layout builds is no layout of its own.
      {"same", {{2, true, true, true}}, {"regular"}},
  };
  for (const Case& c : cases) dir.WriteLevel(c.name, c.walls);
  std::vector<std::pair<std::string, double>> entries;
  for (const Case& c : cases) entries.push_back({c.name, 10});
  std::vector<app::CatalogueLevel> levels = app::ReadCatalogue(dir.WriteCatalogue(entries), false);
  // The loop below indexes cases by the position of the level, so a wrong count has to stop the
  // test here.
  ASSERT_EQ(levels.size(), std::size(cases));
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i].modes, cases[i].modes) << cases[i].name;
}

TEST(LevelVerifierTest, FailsALayoutOutOfOrderAndReferenceTimesTheSolverAndTheHumanModelDoNotBearOut) {
  FixtureDir dir("verify-order");
  // "easier": the wall only in the regular layout; "harder": only in the rewarded one.
  dir.WriteLevel("easier", {{2, true, false, false}});
  dir.WriteLevel("harder", {{2, false, true, false}});
  std::vector<app::CatalogueLevel> levels = app::ReadCatalogue(dir.WriteCatalogue({{"easier", 30}, {"harder", 1}}), false);
  app::VerifyReport report = app::VerifyLevels(ToolEngine, levels, QuickOptions());
  // "easier" builds no wall in its hard layout either: that one differs too, and is easier.
  ASSERT_EQ(report.checks.size(), 5u);
  for (const app::ModeCheck& c : report.checks) {
    EXPECT_TRUE(c.solution.solved) << c.level << " " << c.mode << ": " << c.solution.why;
    EXPECT_GT(c.humanTime, 0) << c.level << " " << c.mode;
  }
  EXPECT_TRUE(Names(report.failures, "harder", "rewarded layout is not easier")) << ::testing::PrintToString(report.failures);
  EXPECT_FALSE(Names(report.failures, "easier", "rewarded")) << ::testing::PrintToString(report.failures);
  EXPECT_TRUE(Names(report.failures, "easier", "hard layout is not harder")) << ::testing::PrintToString(report.failures);
  EXPECT_TRUE(Names(report.failures, "harder", "bestLevelTime 1.00 s is faster than possible"))
      << ::testing::PrintToString(report.failures);
  EXPECT_TRUE(Names(report.failures, "easier", "bestLevelTime 30.00 s is more than 0.50 s slower"))
      << ::testing::PrintToString(report.failures);
  // The fixture catalogue says 20 s; the floor takes a few seconds whoever plays it.
  EXPECT_TRUE(Names(report.failures, "harder", "averageLevelTime 20.0 s is more than"))
      << ::testing::PrintToString(report.failures);

  // --update writes the measured times and nothing else.
  const auto catalogue = dir.Path() / "catalogue.json";
  const std::string before = solver_test::ReadText(catalogue);
  app::UpdateCatalogueTimes(catalogue, levels, report);
  const std::string after = solver_test::ReadText(catalogue);
  std::vector<app::CatalogueLevel> updated = app::ReadCatalogue(catalogue, false);
  for (const app::CatalogueLevel& level : updated) {
    auto [best, average] = app::MeasuredTimes(report, level.level);
    EXPECT_DOUBLE_EQ(level.bestLevelTime, best) << level.level;
    EXPECT_DOUBLE_EQ(level.averageLevelTime, average) << level.level;
  }
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), std::count(before.begin(), before.end(), '\n'));
  EXPECT_NE(after.find("{\"level\": \"harder\", \"name\": \"harder\", \"averageLevelTime\": "), std::string::npos) << after;

  // The quick check replays what --update recorded: with the times written, only the layout
  // order still fails; then a changed map and a plan that no longer takes its recorded time.
  const auto record = dir.Path() / "verified.json";
  app::WriteVerifiedRecord(record, updated, report);
  app::VerifyReport quick = app::CheckVerifiedRecord(ToolEngine, updated, record, QuickOptions());
  EXPECT_EQ(quick.checks.size(), report.checks.size());
  EXPECT_TRUE(Names(quick.failures, "harder", "rewarded layout is not easier")) << ::testing::PrintToString(quick.failures);
  EXPECT_FALSE(Names(quick.failures, "easier", "Time")) << ::testing::PrintToString(quick.failures);
  dir.WriteLevel("harder", {{3, false, true, false}});
  std::string text = solver_test::ReadText(record);
  const size_t time = text.find("\"time\":", text.find("\"easier\""));
  ASSERT_NE(time, std::string::npos) << text;
  text.insert(time + 7, "1");  // ten seconds slower than the plan plays
  {
    std::ofstream(record) << text;
  }
  quick = app::CheckVerifiedRecord(ToolEngine, updated, record, QuickOptions());
  EXPECT_TRUE(Names(quick.failures, "harder", "changed since it was measured")) << ::testing::PrintToString(quick.failures);
  EXPECT_TRUE(Names(quick.failures, "easier", "plan now reaches the exit after")) << ::testing::PrintToString(quick.failures);
}

}  // namespace
