#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/CollectorServer.h"
#include "collector/testing/RunningCollector.h"

namespace {

/// Knows one token; every write fails as a full disk would.
class FailingStorage final : public collector::Storage {
 public:
  bool Healthy() override { return false; }
  std::optional<collector::TokenOwner> FindToken(std::string_view) override { return collector::TokenOwner{1, "g", "v"}; }
  int64_t GrantToken(std::string_view, std::optional<int64_t>, std::string_view, std::string_view, int64_t) override {
    throw std::runtime_error("disk full");
  }
  void StoreEvents(const collector::TokenOwner&, std::string_view, int64_t, const std::vector<collector::Event>&) override {
    throw std::runtime_error("disk full");
  }
  std::vector<collector::StoredEvent> EventsNamed(const std::vector<std::string>&) override { return {}; }
};

TEST(CollectorFailures, AFailingDatabaseIsNeverAnsweredAsSuccess) {
  collector_testing::RunningCollector collector({}, std::make_unique<FailingStorage>());
  auto client = collector.Client();
  auto session = client.Post("/session/rollhop/1.0");
  auto events = client.Post("/event", {{"Session", "123e4567-e89b-12d3-a456-426614174000"}, {"Authorization", "Bearer t"}},
                            R"([{"event":"e","params":[],"gameTimeMinutes":0}])", "application/json");
  auto health = client.Get("/actuator/health");

  ASSERT_TRUE(session && events && health);
  EXPECT_EQ(session->status, 503);
  EXPECT_FALSE(nlohmann::json::parse(session->body).contains("token"));
  EXPECT_EQ(events->status, 503);
  EXPECT_EQ(health->status, 503);
}

// A game on another origin must be able to read that the collector failed, not only that it did well.
TEST(CollectorFailures, FailuresStillSayWhoMayReadThem) {
  collector::ServerConfig config;
  config.corsOrigins = {"https://game.example"};
  collector_testing::RunningCollector collector(config, std::make_unique<FailingStorage>());
  auto client = collector.Client();
  httplib::Headers from{{"Origin", "https://game.example"}};
  auto session = client.Post("/session/rollhop/1.0", from, "", "application/json");
  auto health = client.Get("/actuator/health", from);
  for (const auto& res : {&session, &health}) {
    ASSERT_TRUE(*res);
    EXPECT_EQ((*res)->status, 503);
    EXPECT_EQ((*res)->get_header_value("Access-Control-Allow-Origin"), "https://game.example");
  }
}

}  // namespace
