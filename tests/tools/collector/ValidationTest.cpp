#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "collector/RateLimiter.h"
#include "collector/Token.h"
#include "collector/Validation.h"

namespace {

TEST(CollectorValidation, SessionIds) {
  struct Case {
    const char* session;
    bool valid;
  } cases[] = {
      {"123e4567-e89b-12d3-a456-426614174000", true},
      {"00000000-0000-0000-0000-000000000000", true},
      {"123E4567-e89b-12d3-a456-426614174000", false},
      {"123e4567-e89b-12d3-a456-42661417400", false},
      {"123e4567-e89b-12d3-a456-4266141740000", false},
      {"123e4567+e89b-12d3-a456-426614174000", false},
      {"123e4567-e89b-12d3-a456-42661417400g", false},
      {"123e4567e-89b-12d3-a456-426614174000", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(collector::IsValidSession(c.session), c.valid) << c.session;
}

TEST(CollectorValidation, HeadersAndSegments) {
  EXPECT_TRUE(collector::IsJsonContentType("application/json"));
  EXPECT_TRUE(collector::IsJsonContentType("Application/JSON; charset=utf-8"));
  EXPECT_FALSE(collector::IsJsonContentType("application/jsonp"));
  EXPECT_FALSE(collector::IsJsonContentType(""));

  EXPECT_EQ(collector::BearerToken("Bearer abc"), "abc");
  EXPECT_EQ(collector::BearerToken("bearer  abc "), "abc");
  EXPECT_EQ(collector::BearerToken("Basic abc"), "");
  EXPECT_EQ(collector::BearerToken("Bearer"), "");
  EXPECT_EQ(collector::BearerToken("Bearer "), "");

  EXPECT_TRUE(collector::IsValidSegment("a"));
  EXPECT_TRUE(collector::IsValidSegment(std::string(64, 'z')));
  for (const char* bad : {"", "a b", "a/b", "a%2F", "ä", "a\n"}) EXPECT_FALSE(collector::IsValidSegment(bad)) << bad;
  EXPECT_FALSE(collector::IsValidSegment(std::string(65, 'z')));
}

TEST(CollectorValidation, KeepsOnlyNameAndValueOfParams) {
  auto batch = collector::ParseEventBatch(
      R"([{"event":"e","params":[{"name":"a","value":1,"extra":"x"},{"name":"b","value":false}],"gameTimeMinutes":2}])");
  ASSERT_FALSE(batch.error) << *batch.error;
  ASSERT_EQ(batch.events.size(), 1u);
  EXPECT_EQ(batch.events[0].paramsJson, R"([{"name":"a","value":1},{"name":"b","value":false}])");
  EXPECT_DOUBLE_EQ(batch.events[0].gameTimeMinutes, 2);
}

TEST(CollectorValidation, InvalidUtf8IsMalformed) {
  auto batch = collector::ParseEventBatch("[{\"event\":\"\xff\",\"params\":[],\"gameTimeMinutes\":0}]");
  ASSERT_TRUE(batch.error);
  EXPECT_TRUE(batch.events.empty());
}

TEST(CollectorTokens, AreRandomHexAndHashWithSha256) {
  std::string a = collector::NewToken();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, collector::NewToken());
  EXPECT_EQ(collector::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(collector::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CollectorRateLimiter, BurstsThenRefillsAtTheRate) {
  collector::RateLimiter limiter(10, 3);
  auto t0 = collector::RateLimiter::Clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0)) << i;
  EXPECT_FALSE(limiter.Allow("a", t0));
  EXPECT_TRUE(limiter.Allow("b", t0));  // buckets are per key
  EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(50)));
  EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(110)));
  EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(110)));
  // A long pause fills the bucket to its burst, no further.
  auto later = t0 + std::chrono::seconds(60);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", later)) << i;
  EXPECT_FALSE(limiter.Allow("a", later));
}

}  // namespace
