#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/CorsPolicy.h"
#include "collector/SqliteStorage.h"
#include "collector/testing/RunningCollector.h"
#include "tools/collector/CollectorFixture.h"

namespace {

namespace fs = std::filesystem;
using collector_testing::OneEvent;
using collector_testing::RunningCollector;

constexpr const char* Game = "https://game.example";

/// A collector over SQLite in a folder of the test's own, whose CORS origins each test picks.
class CollectorCors : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "collector-cors-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Dir = pattern;
  }
  void TearDown() override {
    m_Collector.reset();
    fs::remove_all(m_Dir);
  }
  void Start(std::vector<std::string> origins, size_t bodyLimit = 1024 * 1024) {
    collector::ServerConfig config;
    config.corsOrigins = std::move(origins);
    config.bodyLimit = bodyLimit;
    m_Collector = std::make_unique<RunningCollector>(config, std::make_unique<collector::SqliteStorage>(m_Dir / "db.sqlite3"));
  }
  httplib::Result Preflight(const std::string& path, const std::string& origin) const {
    return m_Collector->Client().Options(
        path, {{"Origin", origin}, {"Access-Control-Request-Method", "POST"}, {"Access-Control-Request-Headers", "authorization,content-type,session"}});
  }
  /// Every kind of analytics answer, sent from `origin`: successes, refusals and the 413 that
  /// httplib gives before any handler runs.
  std::vector<std::pair<std::string, httplib::Result>> Answers(const std::string& origin) const {
    auto client = m_Collector->Client();
    httplib::Headers from{{"Origin", origin}};
    std::string token = m_Collector->NewToken();
    std::vector<std::pair<std::string, httplib::Result>> answers;
    answers.emplace_back("session", client.Post("/session/rollhop/1.0", from, "", "application/json"));
    answers.emplace_back("bad session", client.Post("/session/roll%20hop/1.0", from, "", "application/json"));
    answers.emplace_back("event", collector_testing::PostEvents(m_Collector->Client(), token, OneEvent().dump(), from));
    answers.emplace_back("no token", collector_testing::PostEvents(m_Collector->Client(), "", OneEvent().dump(), {{"Origin", origin}, {"Authorization", ""}}));
    answers.emplace_back("bad batch", collector_testing::PostEvents(m_Collector->Client(), token, "[1]", from));
    answers.emplace_back("too large", collector_testing::PostEvents(m_Collector->Client(), token, std::string(4096, ' '), from));
    answers.emplace_back("health", client.Get("/actuator/health", from));
    answers.emplace_back("unknown path", client.Get("/session/rollhop", from));
    return answers;
  }

  fs::path m_Dir;
  std::unique_ptr<RunningCollector> m_Collector;
};

TEST_F(CollectorCors, AnyOriginByDefault) {
  Start({}, 1024);
  for (const char* path : {"/event", "/session/rollhop/1.0"}) {
    auto res = Preflight(path, Game);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 204) << path;
    httplib::Headers expected{{"Access-Control-Allow-Origin", "*"},
                              {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                              {"Access-Control-Allow-Headers", "Authorization, Content-Type, Session"},
                              {"Access-Control-Max-Age", "600"},
                              {"Vary", "Origin"}};
    for (const auto& [name, value] : expected) EXPECT_EQ(res->get_header_value(name), value) << path << " " << name;
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Credentials")) << path;
    EXPECT_FALSE(res->has_header("Content-Length")) << path;  // a 204 carries none
  }
  int statuses = 0;
  for (const auto& [name, res] : Answers(Game)) {
    ASSERT_TRUE(res) << name;
    statuses |= 1 << (res->status / 100);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*") << name << " " << res->status;
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Credentials")) << name;
  }
  EXPECT_EQ(statuses, (1 << 2) | (1 << 4));  // the 2xx and 4xx were all seen
}

TEST_F(CollectorCors, AnExplicitListAnswersOnlyItsOrigins) {
  Start({Game, "http://localhost:8080"}, 1024);
  for (const char* origin : {Game, "http://localhost:8080"}) {
    auto res = Preflight("/event", origin);
    ASSERT_TRUE(res) << origin;
    EXPECT_EQ(res->status, 204);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), origin);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"), "Authorization, Content-Type, Session");
    EXPECT_EQ(res->get_header_value("Vary"), "Origin");
  }
  for (const char* origin : {"https://other.example", "https://game.example.other.example", "http://game.example", "null"}) {
    auto res = Preflight("/event", origin);
    ASSERT_TRUE(res) << origin;
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin")) << origin;
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Methods")) << origin;
    EXPECT_EQ(res->get_header_value("Vary"), "Origin") << origin;
  }
  for (const auto& [name, res] : Answers(Game)) {
    ASSERT_TRUE(res) << name;
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), Game) << name;
    EXPECT_EQ(res->get_header_value("Vary"), "Origin") << name;
  }
  for (const auto& [name, res] : Answers("https://other.example")) {
    ASSERT_TRUE(res) << name;
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin")) << name;
    EXPECT_EQ(res->get_header_value("Vary"), "Origin") << name;
  }

  // `*` among them opens to any.
  Start({Game, "*"});
  auto res = Preflight("/event", "https://other.example");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
}

TEST(CorsPolicy, OriginsMustBeExact) {
  for (const char* good : {"*", "https://game.example", "http://localhost:8080", "http://[::1]:8080", "https://GAME.example"})
    EXPECT_NO_THROW(collector::CorsPolicy({good})) << good;
  for (const char* bad : {"", "game.example", "https://game.example/", "https://game.example/play", "https://",
                          "https://game.example:", "https://game.example:80a", "https://user@game.example", "http://[::1",
                          "null", "https://game.example?x", "://game.example"})
    EXPECT_THROW(collector::CorsPolicy({bad}), std::invalid_argument) << bad;
  // Browsers send origins in lower case; the list may be written otherwise.
  collector::CorsPolicy policy({"https://GAME.example"});
  EXPECT_FALSE(policy.ForAnswer("https://game.example").empty());
  EXPECT_EQ(policy.ForAnswer("https://game.example")[0].second, "https://game.example");

  collector::ServerConfig config;
  config.corsOrigins = {"https://game.example/"};
  collector::SqliteStorage storage(":memory:");
  EXPECT_THROW(collector::CollectorServer(config, storage), std::invalid_argument);
}

}  // namespace
