// A collector killed outright in the middle of a burst keeps every batch it answered 2xx.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/SqliteStorage.h"
#include "CollectorProcess.h"

namespace {

// Several threads post numbered events and remember the numbers of the batches that were answered
// 2xx. After the kill the database is reopened, and each remembered number must be in it. The
// reverse is not checked: a batch may be stored although its answer never got out.
TEST(CollectorCrash, SigkillDuringABurstLosesNoAnsweredEvent) {
  std::string pattern = (std::filesystem::temp_directory_path() / "collector-kill-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  std::filesystem::path dir = pattern;
  auto db = dir / "events.sqlite3";
  int port = collector_testing::FreePort();
  ASSERT_GT(port, 0);
  pid_t pid = collector_testing::SpawnCollector(port, db.string());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(collector_testing::WaitUntilUp(port));

  constexpr int Senders = 4;
  constexpr int BatchSize = 8;
  std::mutex mutex;
  std::set<int64_t> answered;
  // Atomic because the main thread polls it without taking the mutex.
  std::atomic<int> batchesAnswered{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < Senders; ++s) {
    senders.emplace_back([&, s] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(5);
      auto session = client.Post("/session/rollhop/1.0");
      if (!session || session->status != 200) return;
      std::string token = nlohmann::json::parse(session->body).at("token");
      // The sender's number is the last digit of the session id, which keeps its length while
      // there are at most ten senders.
      httplib::Headers headers{{"Session", "123e4567-e89b-12d3-a456-42661417400" + std::to_string(s)},
                               {"Authorization", "Bearer " + token}};
      for (int64_t n = 0;; ++n) {
        nlohmann::json batch = nlohmann::json::array();
        std::vector<int64_t> seqs;
        for (int i = 0; i < BatchSize; ++i) {
          // Numbers are unique across senders: sender 2, batch 3, event 5 gives 20000000 + 24 + 5
          // = 20000029. The ranges would meet only after 1,250,000 batches from one sender.
          int64_t seq = s * 10'000'000 + n * BatchSize + i;
          seqs.push_back(seq);
          batch.push_back({{"event", "load_level"}, {"params", {{{"name", "seq"}, {"value", seq}}}}, {"gameTimeMinutes", 0}});
        }
        auto res = client.Post("/event", headers, batch.dump(), "application/json");
        if (!res) return;  // the server is gone
        // A refused batch is not sent again. The loop moves on to the next n, so its numbers are
        // never counted as answered.
        if (res->status / 100 != 2) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));  // rate limited
          continue;
        }
        std::lock_guard lock(mutex);
        answered.insert(seqs.begin(), seqs.end());
        ++batchesAnswered;
      }
    });
  }
  // Kill it once the burst is well under way.
  for (int i = 0; i < 500 && batchesAnswered < 40; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The senders have no stop flag; they return once a post gets no answer, so they can be joined
  // only after the server is dead.
  for (auto& t : senders) t.join();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // Guards against an empty pass: 40 batches of 8 are at least 320 answered events to look for.
  ASSERT_GE(batchesAnswered.load(), 40);

  std::set<int64_t> stored;
  {
    collector::SqliteStorage reopened(db);
    for (const auto& e : reopened.EventsNamed({"load_level"}))
      stored.insert(nlohmann::json::parse(e.paramsJson).at(0).at("value").get<int64_t>());
  }
  std::vector<int64_t> lost;
  for (int64_t seq : answered)
    if (!stored.count(seq)) lost.push_back(seq);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << answered.size() << " answered events lost, first " << lost.front();
  std::filesystem::remove_all(dir);
}

}  // namespace
