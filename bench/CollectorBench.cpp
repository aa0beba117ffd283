// Collector intake on loopback: clients posting batches of 32 valid events over kept-alive
// connections, each batch committed (and on disk) before it is answered, in events a second.
// Over an SQLite file and over a PostgreSQL server of the benchmark's own, with 1 to 8 clients.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/PostgresStorage.h"
#include "collector/SqliteStorage.h"
#include "collector/testing/RunningCollector.h"
#include "collector/testing/TemporaryPostgres.h"

namespace {

using nlohmann::json;

constexpr int BatchSize = 32;

/// A level's worth of what the game sends: loads and passes with their parameters.
std::string Batch() {
  json batch = json::array();
  for (int i = 0; i < BatchSize; ++i) {
    std::string level = "level-" + std::to_string(i % 8);
    json params = json::array({{{"name", "level"}, {"value", level}}, {{"name", "level_idx"}, {"value", i % 8}}});
    if (i % 2) {
      params.push_back({{"name", "time"}, {"value", 30.5 + i}});
      params.push_back({{"name", "death_count"}, {"value", i % 3}});
    }
    batch.push_back({{"event", i % 2 ? "pass_level" : "load_level"}, {"params", params}, {"gameTimeMinutes", 1.25 * i}});
  }
  return batch.dump();
}

collector_testing::TemporaryPostgres& Postgres() {
  static collector_testing::TemporaryPostgres server;
  return server;
}

/// An SQLite file in a folder of its own, removed with it.
class SqliteFile {
 public:
  SqliteFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "collector-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_Dir = pattern;
  }
  ~SqliteFile() { std::filesystem::remove_all(m_Dir); }
  std::filesystem::path File() const { return m_Dir / "bench.sqlite3"; }

 private:
  std::filesystem::path m_Dir;
};

void Intake(benchmark::State& state, std::unique_ptr<collector::Storage> storage) {
  const int clients = static_cast<int>(state.range(0));
  collector::ServerConfig config;
  config.rate = 1e9;  // the rate limit is not what is measured
  config.burst = 1e9;
  collector_testing::RunningCollector collector(config, std::move(storage));
  const std::string body = Batch();

  std::atomic<bool> stopping = false;
  std::atomic<int> failures = 0;
  std::barrier round(clients + 1);
  std::vector<std::thread> workers;
  for (int c = 0; c < clients; ++c) {
    std::string token = collector.NewToken();
    workers.emplace_back([&, token] {
      httplib::Client client = collector.Client();
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // as curl, the game's client, does
      httplib::Headers headers{{"Session", "123e4567-e89b-12d3-a456-426614174000"}, {"Authorization", "Bearer " + token}};
      for (;;) {
        round.arrive_and_wait();
        if (stopping) return;
        auto res = client.Post("/event", headers, body, "application/json");
        if (!res || res->status != 200) ++failures;
        round.arrive_and_wait();
      }
    });
  }
  // Each iteration, every client posts one batch and has its answer.
  for (auto _ : state) {
    round.arrive_and_wait();
    round.arrive_and_wait();
  }
  stopping = true;
  round.arrive_and_wait();
  for (auto& worker : workers) worker.join();
  if (failures) state.SkipWithError("a batch was not stored");
  state.counters["events"] = benchmark::Counter(static_cast<double>(state.iterations()) * clients * BatchSize, benchmark::Counter::kIsRate);
}

void BM_CollectorIntakeSqlite(benchmark::State& state) {
  SqliteFile file;
  Intake(state, std::make_unique<collector::SqliteStorage>(file.File()));
}
BENCHMARK(BM_CollectorIntakeSqlite)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CollectorIntakePostgres(benchmark::State& state) {
  Intake(state, std::make_unique<collector::PostgresStorage>(Postgres().NewDatabase()));
}
BENCHMARK(BM_CollectorIntakePostgres)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
