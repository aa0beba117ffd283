// The game's pipeline against the real collector on loopback: what the game sends is what the
// collector stores, under the player its tokens name.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "collector/CollectorServer.h"
#include "collector/SqliteStorage.h"
#include "game/analytics/EventProcessor.h"
#include "platform/store/Store.h"
#include "platform/web/WebRequest.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::analytics;

platform::Store& Prefs() { return platform::Store::Current(); }

// Two threads are at work in these tests: the collector runs on m_Thread, while the test thread
// steps the engine and reads the database through Stored(). A processor makes progress while
// frames run, so waiting for an event means calling RunUntil rather than sleeping.
class RealCollectorTest : public testing_support::EngineFixture {
 protected:
  RealCollectorTest() {
    platform::WebRequests::SetOffline(false);
    // mkdtemp writes the chosen name over the six X's, so the text has to be a writable buffer and
    // m_Dir is taken from it after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "game-collector-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_Dir = pattern;
    Serve();
  }
  ~RealCollectorTest() override {
    // Teardown runs from the sender to the receiver. The daemons are stopped and given one more
    // frame while the collector is still up, then the server goes, and the directory is removed
    // last because the open database lives in it.
    for (auto& p : m_Processors) p->StopDaemon();
    engine().Step(0.0);
    StopServing();
    std::filesystem::remove_all(m_Dir);
  }

  // Can be called again after StopServing(). The database file and m_Port outlive the server, so a
  // restarted collector still has the earlier events and the endpoint given to running processors
  // stays valid.
  void Serve() {
    m_Storage = std::make_unique<collector::SqliteStorage>(m_Dir / "events.sqlite3");
    collector::ServerConfig config;
    config.port = m_Port;  // the same port again after a restart
    m_Server = std::make_unique<collector::CollectorServer>(config, *m_Storage);
    // On the first call m_Port is 0, which leaves the choice of a free port to the system, and
    // Bind() returns the one taken. A later call passes that same number back in.
    m_Port = m_Server->Bind();
    m_Thread = std::thread([this] { m_Server->Run(); });
    while (!m_Server->Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Does nothing when the server is already down, so the destructor may call it after a test did.
  // Run() uses the server on the other thread, hence the join before the reset, and the storage
  // goes last because the server was built on a reference to it.
  void StopServing() {
    if (!m_Server) return;
    m_Server->Stop();
    m_Thread.join();
    m_Server.reset();
    m_Storage.reset();
  }

  // Builds a processor without starting it, so a test can fill the queue before the daemon first
  // looks at it. The copy in m_Processors lets the destructor stop it even when an ASSERT leaves
  // the test early.
  std::shared_ptr<EventProcessor> Start(const std::string& version) {
    auto processor = std::make_shared<EventProcessor>("rollhop", version, Endpoint(),
                                                      std::make_shared<PlatformWebClient>(), 4, 1.0, false);
    m_Processors.push_back(processor);
    return processor;
  }
  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/"; }

  // The index appears in both parameters, so a stored row shows which event it was: Level(3)
  // carries "L3" and 3.
  static EventData Level(int index) {
    return EventData("load_level", {Parameter("level", "L" + std::to_string(index)), Parameter("level_idx", index)},
                     0.5f);
  }

  /// Frames with a little real time each, until done holds; false after `realSeconds`.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 15) {
    // The limit is real time, while the engine is handed 0.05 per pass for about 2 ms of sleep, so
    // engine time runs well ahead of the clock. A condition that already holds costs no frame.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine().Step(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::vector<collector::StoredEvent> Stored() {
    // Between StopServing() and Serve() there is no storage to ask, so the answer is an empty
    // list.
    if (!m_Storage) return {};
    return m_Storage->EventsNamed({"load_level"});
  }

  std::filesystem::path m_Dir;
  // Zero until the first Bind(), then kept for the rest of the test.
  int m_Port = 0;
  std::unique_ptr<collector::SqliteStorage> m_Storage;
  std::unique_ptr<collector::CollectorServer> m_Server;
  std::thread m_Thread;
  std::vector<std::shared_ptr<EventProcessor>> m_Processors;
};

TEST_F(RealCollectorTest, EventsArriveInOrderAndANewVersionKeepsThePlayer) {
  auto first = Start("1.0");
  for (int i = 0; i < 6; ++i) first->QueueEvent(Level(i));
  first->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Stored().size() == 6; }));
  auto stored = Stored();
  // The parameters are compared as text, so member order and spacing count. For i = 2 the row must
  // read [{"name":"level","value":"L2"},{"name":"level_idx","value":2}].
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(stored[i].paramsJson, R"([{"name":"level","value":"L)" + std::to_string(i) +
                                        R"("},{"name":"level_idx","value":)" + std::to_string(i) + "}]");
  std::string firstToken = Prefs().GetString("Token").value_or("");
  ASSERT_FALSE(firstToken.empty());
  // The first processor is stopped before the second starts, since both work with the same stored
  // Token and Version.
  first->StopDaemon();
  engine().Step(0.0);

  // An update: the stored token is for 1.0, so the game asks again with it, and the collector
  // gives the new token to the same player.
  auto second = Start("1.1");
  second->QueueEvent(Level(6));
  second->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Stored().size() == 7; }));
  stored = Stored();
  EXPECT_EQ(stored[6].playerId, stored[0].playerId);
  EXPECT_NE(Prefs().GetString("Token").value_or(""), firstToken);
  EXPECT_EQ(Prefs().GetString("Version"), "1.1");
}

TEST_F(RealCollectorTest, ATokenTheCollectorNeverGaveIsReplacedAndTheBatchStoredOnce) {
  // A token from another collector (or a database that was reset): refused, renewed, resent.
  Prefs().SetString("Token", "not-a-token-of-ours+/=");
  // The stored version matches the one the processor starts with, so the bad token is not replaced
  // merely for being out of date and it takes the collector's refusal to renew it.
  Prefs().SetString("Version", "1.0");
  auto processor = Start("1.0");
  for (int i = 0; i < 3; ++i) processor->QueueEvent(Level(i));
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Stored().size() == 3; }));
  EXPECT_NE(Prefs().GetString("Token").value_or(""), "not-a-token-of-ours+/=");
  // Nothing arrives twice.
  for (int i = 0; i < 10; ++i) RunUntil([] { return false; }, 0.05);
  // The ten waits add up to half a second of real time, in which a second delivery of the batch
  // would push the count past 3.
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(RealCollectorTest, EventsQueuedWhileTheCollectorIsDownArriveWhenItReturns) {
  auto processor = Start("1.0");
  processor->QueueEvent(Level(0));
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Stored().size() == 1; }));

  StopServing();
  for (int i = 1; i < 10; ++i) processor->QueueEvent(Level(i));
  RunUntil([] { return false; }, 1.5);  // at least one failed cycle
  // Event 0 is already stored, so exactly the nine queued since the stop must remain. A failed
  // send may neither drop events nor duplicate them.
  EXPECT_EQ(processor->QueuedEvents(), 9u);

  Serve();
  ASSERT_TRUE(RunUntil([&] { return Stored().size() == 10; }));
  auto stored = Stored();
  // Row i must hold level i, so the outage may not reorder the queue either.
  for (int i = 0; i < 10; ++i) EXPECT_NE(stored[i].paramsJson.find("\"L" + std::to_string(i) + "\""), std::string::npos);
}

}  // namespace
