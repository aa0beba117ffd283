#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/StoredEntries.h"

namespace {

using platform::StoredEntries;

TEST(StoredEntries, ReadsIntsAndTextsAndLeavesOutWhatIsMalformedNamingIt) {
  StoredEntries read = StoredEntries::Read(
      R"([["Level", {"i": 5}], ["Token", {"s": "ab\u00e7"}], ["Min", {"i": -2147483648}],
          ["Big", {"i": 2147483648}], ["Huge", {"i": 18446744073709551615}], ["Float", {"i": 1.5}],
          ["Both", {"i": 1, "s": "x"}], ["Neither", {"x": 1}], ["Raw", 7], [3, {"i": 1}], "loose",
          ["Text", {"s": 4}], ["Short"]])",
      "db");
  EXPECT_EQ(read.values.GetInt("Level"), 5);
  EXPECT_EQ(read.values.GetString("Token"), "ab\xC3\xA7");
  EXPECT_EQ(read.values.GetInt("Min"), INT32_MIN);
  struct Case {
    const char* key;
    const char* problem;
  };
  const std::vector<Case> refused = {
      {"Big", "db[3] 'Big': field 'i' is not a 32-bit whole number"},
      {"Huge", "db[4] 'Huge': field 'i' is not a 32-bit whole number"},
      {"Float", "db[5] 'Float': field 'i' is not a 32-bit whole number"},
      {"Both", "db[6] 'Both': expected a value"},
      {"Neither", "db[7] 'Neither': expected a value"},
      {"Raw", "db[8] 'Raw': expected a value"},
      {"3", "db[9]: expected a [key, value] pair"},
      {"loose", "db[10]: expected a [key, value] pair"},
      {"Text", "db[11] 'Text': field 's' is not text"},
      {"Short", "db[12]: expected a [key, value] pair"},
  };
  ASSERT_EQ(read.problems.size(), refused.size());
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_FALSE(read.values.HasKey(refused[i].key)) << refused[i].key;
    EXPECT_EQ(read.problems[i].rfind(refused[i].problem, 0), 0u) << read.problems[i];
  }
}

TEST(StoredEntries, TextThatIsNoListStartsEmpty) {
  for (const char* text : {"", "{}", "[1,", "null", "\"x\""}) {
    StoredEntries read = StoredEntries::Read(text, "db");
    EXPECT_FALSE(read.values.HasKey("Level")) << text;
    ASSERT_EQ(read.problems.size(), 1u) << text;
    EXPECT_EQ(read.problems[0], "db: not a list of entries; the store starts empty");
  }
}

}  // namespace
