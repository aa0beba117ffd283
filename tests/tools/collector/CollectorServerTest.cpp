#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collector/Token.h"
#include "tools/collector/CollectorFixture.h"

namespace {

using collector_testing::CollectorFixture;
using collector_testing::OneEvent;
using collector_testing::SessionId;
using nlohmann::json;
using ::testing::HasSubstr;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class CollectorServer : public CollectorFixture {
 protected:
  std::string EventCount() const { return One("SELECT count(*) FROM events"); }
};

TEST_P(CollectorServer, SessionsGrantFreshTokensAndKeepThePlayerAcrossVersions) {
  std::string first = NewToken("/session/rollhop/1.0");
  std::string second = NewToken("/session/rollhop/1.0");
  ASSERT_GE(first.size(), 32u);  // 128 bits as hex
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(first, second);
  EXPECT_EQ(One("SELECT count(DISTINCT player_id) FROM tokens"), "2");

  std::string upgraded = NewToken("/session/rollhop/1.1?oldToken=" + httplib::detail::encode_query_param(first));
  ASSERT_FALSE(upgraded.empty());
  std::string unknown = NewToken("/session/rollhop/1.1?oldToken=deadbeef");
  std::string absent = NewToken("/session/rollhop/1.1?oldToken=");
  auto playerOf = [&](const std::string& token) {
    return One("SELECT player_id FROM tokens WHERE token_sha256 = '" + collector::Sha256Hex(token) + "'");
  };
  EXPECT_EQ(playerOf(upgraded), playerOf(first));
  EXPECT_EQ(One("SELECT version FROM tokens WHERE token_sha256 = '" + collector::Sha256Hex(upgraded) + "'"), "1.1");
  EXPECT_NE(playerOf(unknown), playerOf(first));
  EXPECT_NE(playerOf(absent), playerOf(first));
  EXPECT_NE(playerOf(unknown), playerOf(absent));
  EXPECT_EQ(One("SELECT count(*) FROM players"), "4");

  // The new token works for events, and they belong to the first token's player.
  auto res = PostEvents(upgraded, OneEvent().dump());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(One("SELECT player_id FROM events"), playerOf(first));
}

// A request with no body need not announce one; httplib alone would refuse it.
TEST_P(CollectorServer, SessionsNeedNoContentLength) {
  std::string first = NewToken();
  auto raw = [&](const std::string& target) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string request = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
      (void)!::write(fd, request.data(), request.size());
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
  };
  std::string kept = raw("/session/rollhop/1.1?oldToken=" + first);
  EXPECT_THAT(kept, ::testing::StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(kept, HasSubstr("\"token\""));
  EXPECT_EQ(One("SELECT count(DISTINCT player_id) FROM tokens"), "1");
  EXPECT_THAT(raw("/session/roll%20hop/1.1"), ::testing::StartsWith("HTTP/1.1 400"));
  EXPECT_EQ(One("SELECT count(*) FROM tokens"), "2");
}

TEST_P(CollectorServer, SessionPathSegmentsAreChecked) {
  struct Case {
    const char* path;
    int status;
    const char* field;
  } cases[] = {
      {"/session/rollhop/1.0.3-beta_2", 200, nullptr},
      {"/session/A.b-c_9/x", 200, nullptr},
      {"/session/roll%20hop/1.0", 400, "game"},
      {"/session/rollhop/1.0%3B", 400, "version"},
      {"/session//1.0", 400, "game"},
      {"/session/rollhop/", 400, "version"},
      {"/session/rollh%C3%B6p/1.0", 400, "game"},
  };
  std::string longest(64, 'g');
  for (const auto& c : cases) {
    auto res = Client().Post(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    if (c.field) {
      EXPECT_THAT(json::parse(res->body).value("error", ""), HasSubstr(c.field)) << c.path;
    }
  }
  EXPECT_EQ(Client().Post("/session/" + longest + "/1")->status, 200);
  EXPECT_EQ(Client().Post("/session/" + longest + "g/1")->status, 400);
  EXPECT_EQ(Client().Post("/session/rollhop/" + longest + "g")->status, 400);
  EXPECT_EQ(One("SELECT count(*) FROM tokens"), "3");
}

TEST_P(CollectorServer, HealthIsUpWhileTheDatabaseAnswersAndDownOnceItIsGone) {
  auto up = Client().Get("/actuator/health");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->status, 200);
  EXPECT_EQ(json::parse(up->body), json({{"status", "UP"}}));

  m_Database->TakeAway();
  auto down = Client().Get("/actuator/health");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 503);
  EXPECT_EQ(json::parse(down->body), json({{"status", "DOWN"}}));
}

TEST_P(CollectorServer, BadEventRequestsAreRefusedAndStoreNothing) {
  std::string token = NewToken();
  ASSERT_FALSE(token.empty());
  json good = OneEvent();
  auto with = [&](const std::string& pointer, const json& value) {
    json body = good;
    body[json::json_pointer(pointer)] = value;
    return body.dump();
  };
  auto without = [&](const std::string& key) {
    json body = good;
    body[0].erase(key);
    return body.dump();
  };
  json manyParams = good;
  for (int i = 0; i < 33; ++i) manyParams[0]["params"].push_back({{"name", "p"}, {"value", i}});
  json manyEvents = json::array();
  for (int i = 0; i < 1001; ++i) manyEvents.push_back(good[0]);
  json thirdBad = json::array({good[0], good[0], good[0], good[0]});
  thirdBad[3]["params"][0]["name"] = 7;

  struct Case {
    const char* name;
    std::string body;
    httplib::Headers headers;
    int status;
    const char* error;  // a piece of the answer's reason
  } cases[] = {
      {"no token", good.dump(), {{"Authorization", ""}}, 401, "Authorization"},
      {"unknown token", good.dump(), {{"Authorization", "Bearer " + std::string(64, 'a')}}, 401, "Authorization"},
      {"not a bearer", good.dump(), {{"Authorization", "Basic " + token}}, 401, "Authorization"},
      {"no session", good.dump(), {{"Session", ""}}, 400, "Session"},
      {"upper-case session", good.dump(), {{"Session", "123E4567-E89B-12D3-A456-426614174000"}}, 400, "Session"},
      {"session without dashes", good.dump(), {{"Session", "123e4567e89b12d3a456426614174000aaaa"}}, 400, "Session"},
      {"malformed JSON", "[{\"event\":", {}, 400, "body"},
      {"not an array", good[0].dump(), {}, 400, "body"},
      {"too many events", manyEvents.dump(), {}, 400, "body"},
      {"event not an object", "[1]", {}, 400, "[0]"},
      {"no event name", without("event"), {}, 400, "[0].event"},
      {"event name not a string", with("/0/event", 3), {}, 400, "[0].event: expected a string"},
      {"empty event name", with("/0/event", ""), {}, 400, "[0].event"},
      {"event name too long", with("/0/event", std::string(65, 'e')), {}, 400, "[0].event"},
      {"no params", without("params"), {}, 400, "[0].params"},
      {"params not an array", with("/0/params", json::object()), {}, 400, "[0].params"},
      {"too many params", manyParams.dump(), {}, 400, "[0].params"},
      {"param not an object", with("/0/params/0", "level"), {}, 400, "[0].params[0]"},
      {"fourth event's param name", thirdBad.dump(), {}, 400, "[3].params[0].name: expected a string"},
      {"param name too long", with("/0/params/0/name", std::string(65, 'n')), {}, 400, "[0].params[0].name"},
      {"no param value", with("/0/params/0", {{"name", "level"}}), {}, 400, "[0].params[0].value"},
      {"null value", with("/0/params/0/value", nullptr), {}, 400, "[0].params[0].value"},
      {"array value", with("/0/params/0/value", json::array({1})), {}, 400, "[0].params[0].value"},
      {"string value too long", with("/0/params/0/value", std::string(257, 'v')), {}, 400, "[0].params[0].value"},
      {"no game time", without("gameTimeMinutes"), {}, 400, "[0].gameTimeMinutes"},
      {"game time a string", with("/0/gameTimeMinutes", "1"), {}, 400, "[0].gameTimeMinutes"},
      {"negative game time", with("/0/gameTimeMinutes", -1), {}, 400, "[0].gameTimeMinutes"},
      {"NUL in an event name", with("/0/event", std::string("a\0b", 3)), {}, 400, "[0].event: contains a NUL"},
      {"NUL in a param name", with("/0/params/0/name", std::string("\0", 1)), {}, 400, "[0].params[0].name: contains a NUL"},
      {"NUL in a string value", with("/0/params/0/value", std::string("in\0tro", 6)), {}, 400, "[0].params[0].value: contains a NUL"},
  };
  for (const auto& c : cases) {
    auto res = PostEvents(token, c.body, c.headers);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    json answer = json::parse(res->body, nullptr, false);
    EXPECT_THAT(answer.value("error", ""), HasSubstr(c.error)) << c.name << ": " << res->body;
  }
  auto plain = PostEvents(token, good.dump(), {}, "text/plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 400);
  EXPECT_EQ(EventCount(), "0");
}

TEST_P(CollectorServer, BatchesAtTheLimitsAreAccepted) {
  std::string token = NewToken();
  json atLimits = OneEvent(std::string(64, 'e'));
  atLimits[0]["params"][0] = {{"name", std::string(64, 'n')}, {"value", [] {
                                std::string s;
                                for (int i = 0; i < 256; ++i) s += "\xc3\xa9";  // 256 characters, 512 bytes
                                return s;
                              }()}};
  for (int i = 1; i < 32; ++i) atLimits[0]["params"].push_back({{"name", "p"}, {"value", i}});
  json many = json::array();
  for (int i = 0; i < 1000; ++i) many.push_back(OneEvent()[0]);
  for (const json& body : {atLimits, many, json::array()}) {
    auto res = PostEvents(token, body.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
  }
  EXPECT_EQ(EventCount(), "1001");
}

TEST_P(CollectorServer, AGoodBatchIsStoredWithEveryColumn) {
  std::string token = NewToken("/session/rollhop/2.3");
  std::string player = One("SELECT player_id FROM tokens");
  json body = json::array({
      {{"event", "load_level"}, {"params", json::array({{{"name", "level"}, {"value", "intro"}}, {{"name", "level_idx"}, {"value", 0}}})}, {"gameTimeMinutes", 0.25}},
      {{"event", "pass_level"},
       {"params", json::array({{{"name", "level"}, {"value", "intro"}},
                               {{"name", "time"}, {"value", 12.5}},
                               {{"name", "perfect"}, {"value", true}},
                               {{"name", "note"}, {"value", "it's \"quoted\", back\\slashed, {braced}, \u00e9 \U0001F3AE"}}})},
       {"gameTimeMinutes", 3}, {"ignored", "extra"}},
  });
  int64_t before = NowMs();
  auto res = PostEvents(token, body.dump());
  int64_t after = NowMs();
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;

  auto rows = Rows("SELECT player_id, session, game, version, received_ms, name, params, game_time_minutes FROM events ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], player);
    EXPECT_EQ(rows[i][1], SessionId);
    EXPECT_EQ(rows[i][2], "rollhop");
    EXPECT_EQ(rows[i][3], "2.3");
    int64_t received = std::stoll(rows[i][4]);
    EXPECT_GE(received, before);
    EXPECT_LE(received, after);
    EXPECT_EQ(rows[i][5], body[i]["event"]);
    EXPECT_EQ(json::parse(rows[i][6]), body[i]["params"]);
    EXPECT_DOUBLE_EQ(std::stod(rows[i][7]), body[i]["gameTimeMinutes"].get<double>());
  }
}

TEST_P(CollectorServer, BodiesPastTheLimitAre413) {
  collector::ServerConfig config;
  config.bodyLimit = 1024;
  Restart(config);
  std::string token = NewToken();
  json body = OneEvent();
  body[0]["params"][0]["value"] = std::string(200, 'x');
  while (body.dump().size() <= 1024) body.push_back(body[0]);
  auto res = PostEvents(token, body.dump());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  body.erase(body.size() - 1);
  EXPECT_EQ(PostEvents(token, body.dump())->status, 200);
  EXPECT_EQ(EventCount(), std::to_string(body.size()));
}

TEST_P(CollectorServer, EachTokenHasItsOwnRateLimit) {
  collector::ServerConfig config;
  config.rate = 0.001;  // nothing refills while the test runs
  config.burst = 2;
  Restart(config);
  std::string first = NewToken();
  std::string second = NewToken();
  EXPECT_EQ(PostEvents(first, OneEvent().dump())->status, 200);
  EXPECT_EQ(PostEvents(first, OneEvent().dump())->status, 200);
  auto limited = PostEvents(first, OneEvent().dump());
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 429);
  EXPECT_EQ(PostEvents(second, OneEvent().dump())->status, 200);
  EXPECT_EQ(EventCount(), "3");
}

TEST_P(CollectorServer, TokensAreStoredOnlyAsHashes) {
  std::string token = NewToken();
  std::string next = NewToken("/session/rollhop/1.1?oldToken=" + token);
  ASSERT_EQ(PostEvents(next, OneEvent().dump())->status, 200);
  EXPECT_EQ(One("SELECT count(*) FROM tokens WHERE token_sha256 = '" + collector::Sha256Hex(token) + "'"), "1");
  Stop();  // everything on disk, in the main files or the log
  for (const auto& path : m_Database->Files()) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(token), std::string::npos) << path;
    EXPECT_EQ(bytes.find(next), std::string::npos) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Storage, CollectorServer, ::testing::Values(collector_testing::Backend::Sqlite, collector_testing::Backend::Postgres),
                         collector_testing::BackendName);

}  // namespace
