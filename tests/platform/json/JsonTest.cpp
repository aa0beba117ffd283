/*
 * Turns JSON text into a value with ParseJson, then fills an Answer from it with ReadRecord, using
 * the table of member names that Describe supplies. The label passed to both calls returns as the
 * file of a DataError.
 */
#include <gtest/gtest.h>

#include "platform/data/DataError.h"
#include "platform/json/Json.h"

namespace {

struct Answer {
  std::string token;
  int expiresIn = 0;
  std::vector<std::string> tags;
  static void Describe(platform::Fields<Answer>& f) {
    f.Add("token", &Answer::token).Add("expires_in", &Answer::expiresIn).Add("tags", &Answer::tags);
  }
};

TEST(JsonTest, RecordsBindIgnoringCaseAndExtraMembers) {
  auto j = platform::ParseJson(R"({"Token": "abc", "EXPIRES_IN": 60, "extra": {"x": 1}})", "answer");
  Answer a = platform::ReadRecord<Answer>(j, "answer");
  EXPECT_EQ(a.token, "abc");
  EXPECT_EQ(a.expiresIn, 60);
  EXPECT_TRUE(a.tags.empty());
  // An exact match wins over one that differs in case.
  auto both = platform::ParseJson(R"({"TOKEN": "upper", "token": "exact"})", "answer");
  EXPECT_EQ(platform::ReadRecord<Answer>(both, "answer").token, "exact");
}

TEST(JsonTest, BadAnswersNameTheField) {
  struct Case {
    const char* text;
    const char* field;
  };
  // Array places count from zero, so the second tag is tags[1]. A wrong top-level type has no
  // field to name, and 1e12 does not fit an int.
  for (const Case& c : {Case{R"({"token": 5})", "token"}, Case{R"({"tags": ["a", 2]})", "tags[1]"},
                        Case{R"([1, 2])", ""}, Case{R"({"expires_in": 1e12})", "expires_in"}}) {
    SCOPED_TRACE(c.text);
    try {
      (void)platform::ReadRecord<Answer>(platform::ParseJson(c.text, "answer"), "answer");
      ADD_FAILURE() << "read";
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().file, "answer");
      EXPECT_EQ(e.Where().field, c.field) << e.what();
    }
  }
  // Cut-off text and a number beyond double range fail in the parse, before a record is read.
  EXPECT_THROW(platform::ParseJson("{\"token\": ", "answer"), platform::DataError);
  EXPECT_THROW(platform::ParseJson("[1e99999]", "answer"), platform::DataError);
}

}  // namespace
