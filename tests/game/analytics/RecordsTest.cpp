/*
 * Checks the plain data side of analytics with no engine or server: resolving and encoding
 * addresses, writing events as JSON, reading answers, and making settings and session ids. The
 * tests share no state and can run in any order. JSON is compared as dumped text, so a change in
 * member order or number format fails here even if the data means the same.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "game/analytics/EventProcessor.h"
#include "game/analytics/Records.h"
#include "game/analytics/Uri.h"
#include "platform/json/Json.h"

namespace {

using namespace game::analytics;

// A leading "/" replaces the whole path, so "/api/v1/" is lost from the second base. A leading "?"
// keeps the path and swaps the query, and a bare name replaces what follows the last slash.
TEST(UriTest, ReferencesResolveAgainstTheEndpoint) {
  struct Case {
    const char* base;
    const char* reference;
    const char* expected;
  };
  // Dot segments are worked out after the merge. "/a/b/c" with "../d" first becomes "/a/b/../d",
  // then ".." takes away "b" and leaves "/a/d".
  const Case cases[] = {
      {"http://127.0.0.1:8080", "/event", "http://127.0.0.1:8080/event"},
      {"http://collector.example/api/v1/", "/actuator/health", "http://collector.example/actuator/health"},
      {"http://h/session/g/1.0", "?oldToken=abc", "http://h/session/g/1.0?oldToken=abc"},
      {"http://h/session/g/1.0?oldToken=x", "?oldToken=y", "http://h/session/g/1.0?oldToken=y"},
      {"http://h/a/b/c", "d", "http://h/a/b/d"},
      {"http://h/a/b/c", "../d", "http://h/a/d"},
      {"http://h", "d", "http://h/d"},
      {"http://h/a", "https://other/x", "https://other/x"},
      {"http://h/a", "//other/x", "http://other/x"},
      {"http://h/a?q", "", "http://h/a?q"},
      {"http://h/a/b/", "./../c/./d", "http://h/a/c/d"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Uri(c.base).Resolve(c.reference).ToString(), c.expected) << c.base << " + " << c.reference;
}

// The constructor throws on text without a scheme, so a bad endpoint shows up when it is built and
// not later in Resolve().
TEST(UriTest, RelativeTextIsNoEndpoint) {
  EXPECT_THROW(Uri("/event"), std::exception);
  EXPECT_THROW(Uri(""), std::exception);
}

// Encoding goes byte by byte with upper-case hex digits: the two UTF-8 bytes c3 a9 become
// "%C3%A9". A space turns into "%20", never "+".
TEST(UriTest, PercentEncodingLeavesOnlyUnreservedBytes) {
  struct Case {
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a b&c=d/+%", "a%20b%26c%3Dd%2F%2B%25"},
      {"?#[]@!$'()*,;:", "%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
      {"\xc3\xa9\n", "%C3%A9%0A"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.value), c.expected) << c.value;
}

// Floats must print in their short form. 0.1f widened to double would read 0.10000000149011612,
// yet "0.1" is expected, and 2.0f keeps its ".0" so it stays apart from an integer. An event
// without parameters still writes an empty array.
TEST(RecordsTest, EventsAreWrittenWithTheirMembersInOrder) {
  std::vector<EventData> batch{
      EventData("load_level", {Parameter("level", "Meadow"), Parameter("level_idx", 3)}, 1.25f),
      EventData("settings", {Parameter("sound", true), Parameter("volume", 0.1f), Parameter("scale", 2.0f)}, 2.0f),
      EventData("start", {}, 0.0f),
  };
  EXPECT_EQ(ToJson(batch).dump(),
            R"([{"event":"load_level","params":[{"name":"level","value":"Meadow"},{"name":"level_idx","value":3}],)"
            R"("gameTimeMinutes":1.25},)"
            R"({"event":"settings","params":[{"name":"sound","value":true},{"name":"volume","value":0.1},)"
            R"({"name":"scale","value":2.0}],"gameTimeMinutes":2.0},)"
            R"({"event":"start","params":[],"gameTimeMinutes":0.0}])");
}

// A token is required and must be a string, so 5 is refused and not turned into "5". The health
// status is optional and reads as empty when absent.
TEST(RecordsTest, AnswersAreReadIgnoringCaseAndUnknownMembers) {
  EXPECT_EQ(Token::FromJson(platform::ParseJson(R"({"TOKEN":"t1","expires":9})", "t")).token(), "t1");
  EXPECT_EQ(Token::FromJson(platform::ParseJson(R"({"token":"t2"})", "t")).token(), "t2");
  EXPECT_THROW(Token::FromJson(platform::ParseJson(R"({"other":"x"})", "t")), std::exception);
  EXPECT_THROW(Token::FromJson(platform::ParseJson(R"({"token":5})", "t")), std::exception);
  // These are JSON escapes inside raw strings, so the parser turns them into real CR, LF and NUL
  // characters before the token is checked. Such characters cannot stand in a header value, where
  // a line break would end the header.
  for (const char* unsendable : {R"({"token":"a\r\nX: 1"})", R"({"token":"a\nb"})", R"({"token":"a\u0000"})"})
    EXPECT_THROW(Token::FromJson(platform::ParseJson(unsendable, "t")), std::exception) << unsendable;
  EXPECT_EQ(ActuatorHealth::FromJson(platform::ParseJson(R"({"Status":"UP","db":{}})", "h")).status(), "UP");
  EXPECT_EQ(ActuatorHealth::FromJson(platform::ParseJson(R"({})", "h")).status(), "");
}

TEST(RecordsTest, SettingsHandBackTheirValuesInOrder) {
  AnalyticsSettings settings("rollhop", "1.2.0", "http://h", 20, 5, true);
  EXPECT_EQ(settings.Deconstruct(), std::make_tuple(std::string("rollhop"), std::string("1.2.0"),
                                                    std::string("http://h"), 20, 5, true));
  // The queue limit is the optional seventh argument: 10000 when left out, 7 when given as 7.
  EXPECT_EQ(settings.maxQueuedEvents(), 10000);
  EXPECT_EQ(AnalyticsSettings("g", "v", "http://h", 1, 1, false, 7).maxQueuedEvents(), 7);
}

TEST(RecordsTest, SessionIdsAreRandomVersion4Uuids) {
  // The fixed 4 is the UUID version, and the digit 8, 9, a or b carries the variant bits.
  // Upper-case hex would not match.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string id = NewSessionId();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  // The set drops repeats, so 50 entries mean that no id came up twice.
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
