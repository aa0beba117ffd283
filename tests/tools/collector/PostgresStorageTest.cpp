#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/collector/CollectorFixture.h"

namespace {

using collector_testing::Backend;
using collector_testing::OneEvent;
using collector_testing::SharedPostgres;
using nlohmann::json;

TEST(CollectorPostgresUri, PasswordsAreRedacted) {
  struct Case {
    const char* uri;
    const char* redacted;
  } cases[] = {
      {"postgresql://app:s3cret@db.example:5432/rollhop", "postgresql://app:***@db.example:5432/rollhop"},
      {"postgres://app:p%40ss@db/rollhop?sslmode=require", "postgres://app:***@db/rollhop?sslmode=require"},
      {"postgresql://app:a?b@db/rollhop", "postgresql://app:***@db/rollhop"},  // libpq reads "a?b" as the password
      {"postgresql://app@db/rollhop", "postgresql://app@db/rollhop"},
      {"postgresql:///rollhop?host=/run/pg&password=s3cret&user=app", "postgresql:///rollhop?host=/run/pg&password=***&user=app"},
      {"postgresql:///rollhop?password=s3cret", "postgresql:///rollhop?password=***"},
      {"postgresql://db/rollhop?user=app&password=", "postgresql://db/rollhop?user=app&password=***"},
      {"postgresql://db/x@y", "postgresql://db/x@y"},
  };
  for (const auto& c : cases) EXPECT_EQ(collector::RedactedUri(c.uri), c.redacted) << c.uri;
  EXPECT_TRUE(collector::IsPostgresUri("postgres://db/x"));
  EXPECT_TRUE(collector::IsPostgresUri("postgresql://db/x"));
  EXPECT_FALSE(collector::IsPostgresUri("postgresql.sqlite3"));
}

/// A fresh database on the shared server, used through the storage alone.
class CollectorPostgresStorage : public ::testing::Test {
 protected:
  void SetUp() override { m_Uri = SharedPostgres().NewDatabase(); }
  std::string One(const std::string& sql) const {
    auto rows = collector_testing::TemporaryPostgres::Query(m_Uri, sql);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
  }
  std::string m_Uri;
};

// CREATE TABLE IF NOT EXISTS alone fails now and then when two run at once.
TEST_F(CollectorPostgresStorage, CollectorsStartingTogetherAllGetTheSchema) {
  for (int round = 0; round < 5; ++round) {
    std::string uri = SharedPostgres().NewDatabase();
    std::atomic<int> failed = 0;
    std::vector<std::thread> starts;
    for (int i = 0; i < 6; ++i) starts.emplace_back([&] {
      try {
        collector::PostgresStorage storage(uri);
      } catch (const std::exception& e) {
        ++failed;
        ADD_FAILURE() << e.what();
      }
    });
    for (auto& start : starts) start.join();
    EXPECT_EQ(failed.load(), 0) << "round " << round;
  }
}

TEST_F(CollectorPostgresStorage, AFailedBatchStoresNothingAndLeavesTheConnectionUsable) {
  collector::PostgresStorage storage(m_Uri, 1);  // one connection: the failed one is the next one used
  int64_t player = storage.GrantToken(std::string(64, 'a'), std::nullopt, "rollhop", "1.0", 0);
  collector::TokenOwner owner{player, "rollhop", "1.0"};
  std::vector<collector::Event> batch = {{"load_level", "[]", 0}, {"load_level", "[]", 1}, {"pass_level", "not json", 2}};
  EXPECT_THROW(storage.StoreEvents(owner, collector_testing::SessionId, 0, batch), std::runtime_error);
  EXPECT_THROW(storage.StoreEvents({player + 1, "rollhop", "1.0"}, collector_testing::SessionId, 0, {{"e", "[]", 0}}), std::runtime_error);
  EXPECT_EQ(One("SELECT count(*) FROM events"), "0");

  batch.back().paramsJson = "[]";
  storage.StoreEvents(owner, collector_testing::SessionId, 0, batch);
  EXPECT_EQ(One("SELECT count(*) FROM events"), "3");
  EXPECT_TRUE(storage.Healthy());
}

// Past a statement's worth of rows the batch is split, still in one transaction and in order.
TEST_F(CollectorPostgresStorage, LargeBatchesKeepEveryEventInOrder) {
  collector::PostgresStorage storage(m_Uri);
  int64_t player = storage.GrantToken(std::string(64, 'b'), std::nullopt, "rollhop", "1.0", 0);
  std::vector<collector::Event> batch;
  for (int i = 0; i < 2345; ++i) batch.push_back({"load_level", json::array({{{"name", "i"}, {"value", i}}}).dump(), i * 0.5});
  storage.StoreEvents({player, "rollhop", "1.0"}, collector_testing::SessionId, 7, batch);
  auto stored = storage.EventsNamed({"load_level"});
  ASSERT_EQ(stored.size(), batch.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    ASSERT_EQ(json::parse(stored[i].paramsJson), json::parse(batch[i].paramsJson)) << i;
    ASSERT_EQ(stored[i].playerId, player);
  }
  EXPECT_DOUBLE_EQ(std::stod(One("SELECT sum(game_time_minutes) FROM events")), 2344.0 * 2345 / 4);
}

// More requests at once than connections: they wait their turn, and none is lost.
TEST_F(CollectorPostgresStorage, ThreadsShareASmallPool) {
  collector::PostgresStorage storage(m_Uri, 2);
  int64_t player = storage.GrantToken(std::string(64, 'c'), std::nullopt, "rollhop", "1.0", 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] {
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(storage.FindToken(std::string(64, 'c')));
      storage.GrantToken(std::to_string(t * 100 + i), player, "rollhop", "1.1", 1);
      storage.StoreEvents({player, "rollhop", "1.1"}, collector_testing::SessionId, 1, {{"e", "[]", 0}, {"e", "[]", 1}});
    }
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(One("SELECT count(*) FROM events"), "160");
  EXPECT_EQ(One("SELECT count(*) FROM tokens WHERE player_id = " + std::to_string(player)), "81");
  EXPECT_FALSE(storage.FindToken(std::string(64, 'd')));
}

/// The collector's HTTP paths over PostgreSQL, where they depend on the server being there.
class CollectorOverPostgres : public collector_testing::CollectorFixture {};

TEST_P(CollectorOverPostgres, HealthFollowsTheServerDownAndBackUp) {
  std::string token = NewToken();
  ASSERT_FALSE(token.empty());
  auto up = Client().Get("/actuator/health");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->status, 200);

  m_Database->TakeAway();
  auto down = Client().Get("/actuator/health");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 503);
  EXPECT_EQ(json::parse(down->body), json({{"status", "DOWN"}}));
  auto refused = PostEvents(token, OneEvent().dump());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);

  // Every pooled connection died with the server; the first request after it is back must not fail for that.
  SharedPostgres().Start();
  auto back = Client().Get("/actuator/health");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, 200);
  EXPECT_EQ(json::parse(back->body), json({{"status", "UP"}}));
  SharedPostgres().Stop();
  SharedPostgres().Start();
  auto stored = PostEvents(token, OneEvent().dump());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, 200);
  EXPECT_EQ(One("SELECT count(*) FROM events"), "1");
}

TEST_P(CollectorOverPostgres, CollectorsSharingADatabaseKnowEachOthersTokens) {
  collector_testing::RunningCollector other({}, m_Database->Open());
  std::string first = NewToken("/session/rollhop/1.0");
  std::string second = other.NewToken("/session/rollhop/1.1?oldToken=" + first);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());

  auto there = collector_testing::PostEvents(other.Client(), first, OneEvent("load_level").dump());
  auto here = PostEvents(second, OneEvent("pass_level").dump());
  ASSERT_TRUE(there && here);
  EXPECT_EQ(there->status, 200);
  EXPECT_EQ(here->status, 200);
  auto rows = Rows("SELECT name, version, player_id FROM events ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "1.0");
  EXPECT_EQ(rows[1][1], "1.1");
  EXPECT_EQ(rows[0][2], rows[1][2]);  // one player across both collectors
  EXPECT_EQ(One("SELECT count(*) FROM players"), "1");
}

INSTANTIATE_TEST_SUITE_P(Storage, CollectorOverPostgres, ::testing::Values(Backend::Postgres), collector_testing::BackendName);

}  // namespace
