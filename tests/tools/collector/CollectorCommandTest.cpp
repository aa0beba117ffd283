#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/SqliteStorage.h"
#include "CollectorProcess.h"

namespace {

using ::testing::HasSubstr;

class CollectorCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "collector-cmd-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_Dir); }
  std::filesystem::path m_Dir;
};

TEST_F(CollectorCommand, ReportWritesAPageOfTheStoredLevels) {
  auto db = m_Dir / "events.sqlite3";
  {
    collector::SqliteStorage storage(db);
    int64_t player = storage.GrantToken(std::string(64, 'a'), std::nullopt, "rollhop", "1.0", 0);
    storage.StoreEvents({player, "rollhop", "1.0"}, "123e4567-e89b-12d3-a456-426614174000", 0,
                        {{"load_level", R"([{"name":"level","value":"cave"}])", 1},
                         {"pass_level", R"([{"name":"level","value":"cave"},{"name":"time","value":42}])", 2}});
  }
  auto out = m_Dir / "report.html";
  std::string command = std::string(ROLLHOP_COLLECTOR_BIN) + " report --db " + db.string() + " --out " + out.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(out);
  std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_THAT(html, HasSubstr("<svg"));
  EXPECT_THAT(html, HasSubstr("<td>cave</td><td>1</td><td>1</td><td>42.00</td><td>42.00</td>"));
}

TEST_F(CollectorCommand, ServerStopsCleanlyOnSigtermKeepingWhatItAnswered) {
  int port = collector_testing::FreePort();
  ASSERT_GT(port, 0);
  auto db = m_Dir / "served.sqlite3";
  pid_t pid = collector_testing::SpawnCollector(port, db.string());
  ASSERT_GE(pid, 0);
  EXPECT_TRUE(collector_testing::WaitUntilUp(port));
  httplib::Client client("127.0.0.1", port);
  auto session = client.Post("/session/rollhop/1.0");
  ASSERT_TRUE(session && session->status == 200);
  std::string token = nlohmann::json::parse(session->body).at("token");
  auto stored = client.Post("/event", {{"Session", "123e4567-e89b-12d3-a456-426614174000"}, {"Authorization", "Bearer " + token}},
                            R"([{"event":"load_level","params":[],"gameTimeMinutes":0}])", "application/json");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, 200);
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // What was answered is in the file the server left behind.
  collector::SqliteStorage reopened(db);
  EXPECT_EQ(reopened.EventsNamed({"load_level"}).size(), 1u);
}

// A signal while the server is still starting must stop it too, not be lost.
TEST_F(CollectorCommand, AnEarlySignalStillStopsTheServer) {
  for (int delayMs : {0, 2, 5, 10, 20, 50}) {
    auto db = m_Dir / "early.sqlite3";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::execl(ROLLHOP_COLLECTOR_BIN, ROLLHOP_COLLECTOR_BIN, "--port", "0", "--db", db.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && done == 0; ++i) {
      done = ::waitpid(pid, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "still running 10 s after SIGTERM at " << delayMs << " ms";
      continue;
    }
    // Before its handling is set up the signal's default action ends it, which is fine too.
    bool clean = (WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(clean) << "status " << status << " at " << delayMs << " ms";
  }
}

TEST_F(CollectorCommand, ReportRefusesDatabasesItCannotRead) {
  for (std::string db : {std::string("postgresql://localhost/rollhop"), (m_Dir / "missing.sqlite3").string()}) {
    std::string command = std::string(ROLLHOP_COLLECTOR_BIN) + " report --db " + db + " --out " + (m_Dir / "r.html").string() + " 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0) << db;
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "missing.sqlite3"));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "r.html"));
  }
}

}  // namespace
