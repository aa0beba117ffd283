/*
 * Runs the built collector program as a separate process and judges it from outside, by its exit
 * status, its error output, its HTTP answers and what it leaves on disk. Each test gets a
 * temporary folder. The parameterised tests also get a database of the chosen backend, which they
 * fill or read directly through its storage class while the program reaches it by the location
 * text.
 */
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

#include "tools/collector/CollectorFixture.h"
#include "CollectorProcess.h"

namespace {

using collector_testing::Backend;
using ::testing::HasSubstr;
using ::testing::Not;

// A file that cannot be opened gives an empty string, so a missing report fails the content checks
// rather than throwing.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class CollectorCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string, and it
    // holds the folder's real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "collector-cmd-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_Dir); }
  std::filesystem::path m_Dir;
};

/// The program over a database of each backend.
class CollectorCommandOver : public CollectorCommand, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    CollectorCommand::SetUp();
    m_Database = collector_testing::MakeDatabase(GetParam(), m_Dir);
  }
  void TearDown() override {
    // The database object goes first, while the folder that may hold its file still exists.
    m_Database.reset();
    CollectorCommand::TearDown();
  }
  std::unique_ptr<collector_testing::TestDatabase> m_Database;
};

TEST_P(CollectorCommandOver, ReportWritesAPageOfTheStoredLevels) {
  {
    // The inner scope closes this connection before the report program opens the same database.
    auto storage = m_Database->Open();
    int64_t player = storage->GrantToken(std::string(64, 'a'), std::nullopt, "rollhop", "1.0", 0);
    storage->StoreEvents({player, "rollhop", "1.0"}, "123e4567-e89b-12d3-a456-426614174000", 0,
                         {{"load_level", R"([{"name":"level","value":"cave"}])", 1},
                          {"pass_level", R"([{"name":"level","value":"cave"},{"name":"time","value":42}])", 2}});
  }
  auto out = m_Dir / "report.html";
  // Quoted: a PostgreSQL URI holds '?' and '&'.
  std::string command = std::string(ROLLHOP_COLLECTOR_BIN) + " report --db '" + m_Database->Location() + "' --out " + out.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string html = ReadFile(out);
  EXPECT_THAT(html, HasSubstr("<svg"));
  // One load and one pass of "cave" give the two 1s. With 42 as the only time stored, both
  // remaining columns show 42.00.
  EXPECT_THAT(html, HasSubstr("<td>cave</td><td>1</td><td>1</td><td>42.00</td><td>42.00</td>"));
}

TEST_P(CollectorCommandOver, ServerStopsCleanlyOnSigtermKeepingWhatItAnswered) {
  int port = collector_testing::FreePort();
  ASSERT_GT(port, 0);
  pid_t pid = collector_testing::SpawnCollector(port, m_Database->Location());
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
  // Without a handler SIGTERM would end the process by signal and WIFEXITED would be false, so
  // this shows that the server shut itself down.
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // What was answered is in the database the server left behind.
  EXPECT_EQ(m_Database->Open()->EventsNamed({"load_level"}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Storage, CollectorCommandOver, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         collector_testing::BackendName);

// A signal while the server is still starting must stop it too, not be lost.
TEST_F(CollectorCommand, AnEarlySignalStillStopsTheServer) {
  // The delays spread the signal over the start-up, from possibly before the exec to a server that
  // may already be listening.
  for (int delayMs : {0, 2, 5, 10, 20, 50}) {
    auto db = m_Dir / "early.sqlite3";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // If exec fails, _exit ends the child without running the cleanup it inherited from the test
    // program, and its status 127 fails the check below.
    if (pid == 0) {
      ::execl(ROLLHOP_COLLECTOR_BIN, ROLLHOP_COLLECTOR_BIN, "--port", "0", "--db", db.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // WNOHANG returns 0 while the child still runs. A thousand polls of 10 ms set a limit of about
    // ten seconds, where a blocking wait would hang the whole test program on a lost signal.
    for (int i = 0; i < 1000 && done == 0; ++i) {
      done = ::waitpid(pid, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The stuck child is killed and reaped before the next delay is tried, so that it neither
    // outlives the test nor keeps the database open.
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

TEST_F(CollectorCommand, RefusesDatabasesItCannotReach) {
  std::string report = "report --out " + (m_Dir / "r.html").string();
  // No server has a socket there; a password must not reach the message.
  std::string nowhere = (m_Dir / "nowhere").string();
  // The cases cover both ways of running the program, as a report and as a server, and both places
  // a password can stand in: the user part of the URI and a query parameter.
  struct Case {
    std::string args;
    const char* said;  // a piece of the program's message
  } cases[] = {
      {report + " --db " + (m_Dir / "missing.sqlite3").string(), "no database"},
      {report + " --db 'postgresql://rollhop:s3cret@/rollhop?host=" + nowhere + "'", "cannot connect to postgresql://rollhop:***@/rollhop"},
      {"--port 0 --db 'postgresql://rollhop:s3cret@/rollhop?host=" + nowhere + "'", "cannot connect to postgresql://rollhop:***@/rollhop"},
      {"--port 0 --db 'postgres:///rollhop?host=" + nowhere + "&password=s3cret'", "No such file or directory"},
  };
  // The shell's "2>" truncates this file on each run, so every case reads only its own message.
  auto err = m_Dir / "err.txt";
  for (const auto& c : cases) {
    std::string command = std::string(ROLLHOP_COLLECTOR_BIN) + " " + c.args + " 2>" + err.string();
    // The server cases also rely on the refusal: std::system waits for the program, so one that
    // started serving would block here.
    EXPECT_NE(std::system(command.c_str()), 0) << command;
    std::string said = ReadFile(err);
    EXPECT_THAT(said, HasSubstr(c.said)) << command;
    EXPECT_THAT(said, Not(HasSubstr("s3cret"))) << command;
  }
  // A refused report must not create the database it was asked to read, nor leave an output page
  // behind.
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "missing.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "r.html"));
}

}  // namespace
