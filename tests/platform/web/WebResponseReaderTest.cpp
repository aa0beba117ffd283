#include <gtest/gtest.h>

#include "platform/web/WebResponseReader.h"

namespace {

using platform::WebResponseReader;

TEST(WebResponseReader, StatusLines) {
  struct Case {
    const char* line;
    std::optional<int> code;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\n", 200},   {"HTTP/1.0 404 Not Found\r\n", 404}, {"HTTP/2 503\r\n", 503},
      {"HTTP/1.1 302 \r\n", 302},     {"HTTP/1.1 999", 999},               {"HTTP/1.1 20 OK", std::nullopt},
      {"HTTP/1.1 2000", std::nullopt}, {"HTTP/1.1 20x OK", std::nullopt},  {"HTTP/ 200 OK", std::nullopt},
      {"HTTP/1.1", std::nullopt},     {"http/1.1 200 OK", std::nullopt},   {"Content-Length: 200", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WebResponseReader::ParseStatusLine(c.line), c.code) << c.line;
}

TEST(WebResponseReader, TheLastAnswerCountsAndOnlyBlockStartsAreStatusLines) {
  WebResponseReader reader;
  for (const char* line : {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n",
                           "HTTP/1.1 404 Not Found\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 0\r\n", "\r\n"})
    reader.HeaderLine(line);
  EXPECT_EQ(reader.StatusCode(), 404);
  EXPECT_EQ(reader.StatusLine(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(reader.Describe(404), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(reader.Describe(500), "HTTP 500");  // curl's word on the status wins over a line it did not use
  EXPECT_EQ(WebResponseReader().Describe(401), "HTTP 401");
}

TEST(WebResponseReader, TheBodyIsKeptUpToTheCapAndDroppedWholePastIt) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    bool keep;
    bool overflowed;
    std::string body;
  } cases[] = {
      {"exactly the cap", {"abcd", "efgh"}, true, false, "abcdefgh"},
      {"one past in the last chunk", {"abcd", "efghi"}, true, true, ""},
      {"one chunk past", {"abcdefghi"}, true, true, ""},
      {"past, then more", {"abcdefghi", "j"}, true, true, ""},
      {"empty chunks", {"", "abc", ""}, true, false, "abc"},
      {"not kept: no cap", {"abcdefghi", "jklmnop"}, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebResponseReader reader(8, c.keep);
    bool accepted = true;
    for (const auto& chunk : c.chunks) accepted = reader.BodyChunk(chunk);
    EXPECT_EQ(accepted, !c.overflowed);
    EXPECT_EQ(reader.Overflowed(), c.overflowed);
    EXPECT_EQ(reader.Body(), c.body);
  }
  EXPECT_EQ(WebResponseReader(8).OverflowMessage(), "the response is larger than 8 bytes");
}

TEST(WebResponseReader, ARedirectsAnswerStartsTheBodyAfresh) {
  WebResponseReader reader(8);
  reader.HeaderLine("HTTP/1.1 302 Found\r\n");
  EXPECT_FALSE(reader.BodyChunk("far too long for the cap"));
  reader.HeaderLine("\r\n");
  reader.HeaderLine("HTTP/1.1 200 OK\r\n");
  EXPECT_TRUE(reader.BodyChunk("fine"));
  EXPECT_FALSE(reader.Overflowed());
  EXPECT_EQ(reader.Body(), "fine");
}

}  // namespace
