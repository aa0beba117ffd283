#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collector/Report.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

collector::StoredEvent Level(int64_t player, const char* name, const std::string& params) {
  return {player, name, params};
}

TEST(CollectorReport, CountsPlayersTimesAndDeathsPerLevel) {
  std::vector<collector::StoredEvent> events = {
      Level(1, "load_level", R"([{"name":"level","value":"hills"},{"name":"level_idx","value":1}])"),
      Level(1, "load_level", R"([{"name":"level","value":"hills"},{"name":"level_idx","value":1}])"),  // a retry
      Level(2, "load_level", R"([{"name":"level","value":"hills"},{"name":"level_idx","value":1}])"),
      Level(3, "load_level", R"([{"name":"level","value":"hills"},{"name":"level_idx","value":1}])"),
      Level(1, "pass_level", R"([{"name":"level","value":"hills"},{"name":"time","value":30},{"name":"death_count","value":2}])"),
      Level(2, "pass_level", R"([{"name":"level","value":"hills"},{"name":"time","value":10.5},{"name":"death_count","value":0}])"),
      Level(1, "load_level", R"([{"name":"level","value":"intro"},{"name":"level_idx","value":0}])"),
      Level(1, "pass_level", R"([{"name":"level","value":"intro"},{"name":"level_time","value":"4"},{"name":"death_count","value":1}])"),
      Level(1, "pass_level", R"([{"name":"level","value":"intro"},{"name":"level_time","value":6},{"name":"death_count","value":3}])"),
      Level(1, "pass_level", R"([{"name":"level","value":"intro"},{"name":"level_time","value":20}])"),
      Level(4, "load_level", R"([{"name":"level","value":"secret"}])"),
      Level(4, "load_level", R"([{"name":"other","value":"x"}])"),  // no level: left out
      Level(4, "load_level", "not json"),
      Level(5, "pass_level", R"([{"name":"level","value":"secret"},{"name":"level_idx","value":1e300},{"name":"death_count","value":-1e300}])"),
  };
  auto levels = collector::BuildLevelStats(events);
  ASSERT_EQ(levels.size(), 3u);
  // Known indices first, in order; a level without one after them.
  EXPECT_EQ(levels[0].level, "intro");
  EXPECT_EQ(levels[1].level, "hills");
  EXPECT_EQ(levels[2].level, "secret");

  EXPECT_EQ(levels[0].started, 1);
  EXPECT_EQ(levels[0].passed, 1);
  EXPECT_EQ(levels[0].deaths, 4);
  EXPECT_DOUBLE_EQ(levels[0].medianTime.value_or(-1), 6);
  EXPECT_DOUBLE_EQ(levels[0].bestTime.value_or(-1), 4);

  EXPECT_EQ(levels[1].started, 3);
  EXPECT_EQ(levels[1].passed, 2);
  EXPECT_EQ(levels[1].deaths, 2);
  EXPECT_DOUBLE_EQ(levels[1].medianTime.value_or(-1), 20.25);  // even count: the middle two's mean
  EXPECT_DOUBLE_EQ(levels[1].bestTime.value_or(-1), 10.5);

  EXPECT_EQ(levels[2].started, 1);
  EXPECT_EQ(levels[2].passed, 1);
  EXPECT_EQ(levels[2].deaths, 0);  // a count no integer holds is left out
  EXPECT_FALSE(levels[2].medianTime);
}

TEST(CollectorReport, HtmlIsSelfContainedAndEscapesLevelNames) {
  std::vector<collector::StoredEvent> events = {
      Level(1, "load_level", R"([{"name":"level","value":"<script>alert(1)</script>"}])"),
      Level(1, "pass_level", R"([{"name":"level","value":"<script>alert(1)</script>"}])"),
  };
  std::string html = collector::RenderReportHtml(collector::BuildLevelStats(events));
  EXPECT_THAT(html, HasSubstr("<svg"));
  EXPECT_THAT(html, HasSubstr("<rect"));
  EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_THAT(html, Not(HasSubstr("<script")));
  EXPECT_THAT(collector::RenderReportHtml({}), HasSubstr("</html>"));
}

}  // namespace
