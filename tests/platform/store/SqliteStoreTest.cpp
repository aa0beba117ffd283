#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreRefusal.h"
#include "platform/store/TestFiles.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string result;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += values[0] ? values[0] : "";
        return 0;
      },
      &result, nullptr);
  sqlite3_close(db);
  return result;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  storetest::ScratchDir m_Dir;
  fs::path m_File = m_Dir.Path() / "store.sqlite3";
};

TEST_F(SqliteStoreTest, ReopenKeepsEveryValue) {
  {
    SqliteStore store(m_File);
    for (int32_t i = 0; i < 50; ++i) store.SetInt("int" + std::to_string(i), i * 1000);
    store.SetString("Token", "abc");
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    store.SetInt("Level", 3);
    store.SetInt("Level", 4);
  }
  LogCapture log;
  auto reopened = SqliteStore::OpenOrRecover(m_File);
  EXPECT_TRUE(log.Entries().empty());
  ASSERT_NE(dynamic_cast<SqliteStore*>(reopened.get()), nullptr);
  for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(reopened->GetInt("int" + std::to_string(i)), i * 1000);
  EXPECT_EQ(reopened->GetString("Token"), "abc");
  EXPECT_FALSE(reopened->HasKey("gone"));
  EXPECT_EQ(reopened->GetInt("Level"), 4);
}

TEST_F(SqliteStoreTest, FilesAreOwnerOnlyWhateverTheUmask) {
  mode_t previous = ::umask(0);
  fs::path nested = m_Dir.Path() / "a" / "b" / "store.sqlite3";
  {
    SqliteStore store(nested);
    store.SetInt("k", 1);
    EXPECT_EQ(ModeOf(nested), 0600u);
    EXPECT_EQ(ModeOf(nested.string() + "-wal"), 0600u);
    EXPECT_EQ(ModeOf(nested.string() + "-shm"), 0600u);
  }
  EXPECT_EQ(ModeOf(m_Dir.Path() / "a"), 0700u);
  EXPECT_EQ(ModeOf(m_Dir.Path() / "a" / "b"), 0700u);

  // A file left readable by others, by hand or an older build, is tightened on open.
  ::chmod(nested.c_str(), 0644);
  SqliteStore reopened(nested);
  EXPECT_EQ(ModeOf(nested), 0600u);
  ::umask(previous);
}

// A refused write never throws: reads see it, it is logged once, and it lands once the file
// takes writes again.
TEST_F(SqliteStoreTest, ARefusedWriteIsKeptInMemoryLoggedOnceAndSavedOnceTheFileTakesWrites) {
  for (auto kind : {storetest::StoreRefusal::Kind::Trigger, storetest::StoreRefusal::Kind::Lock}) {
    SCOPED_TRACE(storetest::StoreRefusal::Name(kind));
    storetest::ScratchDir dir;
    const fs::path file = dir.Path() / "store.sqlite3";
    SqliteStore store(file);
    store.SetInt("Level", 1);
    storetest::StoreRefusal refusal(kind, file, "Level");
    refusal.Start();

    LogCapture log;
    EXPECT_NO_THROW(store.SetInt("Level", 2));
    EXPECT_NO_THROW(store.SetInt("Level", 3));
    EXPECT_EQ(store.GetInt("Level"), 3);
    EXPECT_TRUE(store.IsUnsaved("Level"));
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u) << "once, not for every write";
    const std::string message = log.Messages(LogLevel::Error)[0];
    EXPECT_NE(message.find("\"Level\""), std::string::npos) << message;
    EXPECT_NE(message.find(refusal.Cause()), std::string::npos) << message;
    EXPECT_EQ(storetest::IntInFile(file, "Level"), 1);

    refusal.End();
    store.Flush();
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(storetest::IntInFile(file, "Level"), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "saved"));
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
  }
}

// Changes still waiting when the store closes get a last try; a clearing waits for its turn
// before the changes made after it.
TEST_F(SqliteStoreTest, WaitingChangesLandInTheirOrderWhenTheStoreCloses) {
  {
    SqliteStore store(m_File);
    store.SetInt("Level", 4);
    store.SetInt("SoundOn", 1);
    storetest::StoreRefusal lock(storetest::StoreRefusal::Kind::Lock, m_File, "");
    lock.Start();
    store.DeleteAll();
    store.SetInt("Level", 1);
    EXPECT_FALSE(store.HasKey("SoundOn"));
    EXPECT_TRUE(store.IsUnsaved("SoundOn")) << "its deletion waits";
    lock.End();
  }
  SqliteStore reopened(m_File);
  EXPECT_EQ(reopened.GetInt("Level"), 1);
  EXPECT_FALSE(reopened.HasKey("SoundOn"));
}

// The game's end is the last chance: a lock let go within the store's wait is waited out, and
// what the file still refuses is named in the log as lost, not dropped in silence.
TEST_F(SqliteStoreTest, TheLastTryAtTheEndWaitsOutALockAndNamesWhatIsLost) {
  for (bool letGo : {true, false}) {
    SCOPED_TRACE(letGo ? "the lock is let go within the wait" : "the file stays refused");
    storetest::ScratchDir dir;
    const fs::path file = dir.Path() / "store.sqlite3";
    SqliteStore store(file);
    storetest::StoreRefusal lock(storetest::StoreRefusal::Kind::Lock, file, "");
    lock.Start();
    store.SetInt("Level", 7);
    LogCapture log;
    std::thread release;
    if (letGo) release = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lock.End();
    });
    store.FinishWrites();
    if (release.joinable()) release.join();
    if (letGo) {
      EXPECT_FALSE(store.HasUnsavedChanges());
      EXPECT_EQ(storetest::IntInFile(file, "Level"), 7);
      EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    } else {
      ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
      const std::string message = log.Messages(LogLevel::Error)[0];
      EXPECT_NE(message.find("lost"), std::string::npos) << message;
      EXPECT_NE(message.find("\"Level\""), std::string::npos) << message;
    }
  }
}

TEST_F(SqliteStoreTest, ValuesAnIntCannotHoldReadAsAbsentInts) {
  { SqliteStore create(m_File); }
  ASSERT_EQ(
      storetest::RunSql(m_File,
                        "INSERT INTO store VALUES ('big', 1099511627776), ('real', 1.5), ('blob', x'00ff'),"
                        " ('low', -2147483649)"),
      "");
  SqliteStore store(m_File);
  for (const char* key : {"big", "real", "blob", "low"}) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_FALSE(store.GetInt(key)) << key;
    EXPECT_FALSE(store.GetString(key)) << key;
  }
}

TEST_F(SqliteStoreTest, OpenThrowsWithSqliteMessage) {
  storetest::WriteBytes(m_File, std::string(4096, 'G'));
  try {
    SqliteStore store(m_File);
    FAIL() << "garbage opened as a store";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("not a database"), std::string::npos) << error.what();
  }
}

bool ReadReport(int fd, int32_t& value) {
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, 5000) != 1) return false;
  return ::read(fd, &value, sizeof value) == sizeof value;
}

// A child writes a burst and reports each write after it returns; the parent kills it mid-burst.
// Every reported write must be there afterwards, and the file must pass the integrity check.
// Several rounds on one file, so each child also starts from a store killed mid-write.
TEST_F(SqliteStoreTest, ReportedWritesSurviveSigkill) {
  int32_t reported = 0;
  for (int32_t killAfter : {40, 90, 150}) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      ::close(pipeFds[0]);
      try {
        SqliteStore store(m_File);
        for (int32_t i = store.GetInt("n", 0) + 1;; ++i) {
          store.SetInt("k" + std::to_string(i), i);
          store.SetInt("n", i);
          if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(2);
        }
      } catch (...) {
        ::_exit(3);
      }
    }
    ::close(pipeFds[1]);

    int32_t first = reported + 1;
    int32_t value = 0;
    while (reported < first - 1 + killAfter && ReadReport(pipeFds[0], value)) reported = value;
    ::kill(child, SIGKILL);
    while (ReadReport(pipeFds[0], value)) reported = value;
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended on its own: " << status;
    ASSERT_GE(reported, first - 1 + killAfter);

    EXPECT_EQ(IntegrityCheck(m_File), "ok");
    LogCapture log;
    SqliteStore store(m_File);
    // The writes after the last report may have committed before the kill landed.
    int32_t n = store.GetInt("n", 0);
    EXPECT_TRUE(n == reported || n == reported + 1) << "n " << n << ", reported " << reported;
    for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(store.GetInt("k" + std::to_string(i)), i) << "k" << i;
    EXPECT_TRUE(log.Entries().empty());
    reported = n;
  }
}

class DefaultStorePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"})
      if (const char* value = std::getenv(name)) m_Saved.emplace_back(name, value);
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    for (const auto& [name, value] : m_Saved) ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> m_Saved;
};

TEST_F(DefaultStorePathTest, FollowsXdgDataHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/me", "/data/me/rollhop/store.sqlite3"},
      {std::nullopt, "/home/me/.local/share/rollhop/store.sqlite3"},
      {"", "/home/me/.local/share/rollhop/store.sqlite3"},
      {"relative/data", "/home/me/.local/share/rollhop/store.sqlite3"},
  };
  ::setenv("HOME", "/home/me", 1);
  for (const auto& c : cases) {
    if (c.xdg)
      ::setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultStorePath(), fs::path(c.expected)) << c.xdg.value_or("(unset)");
  }
}

}  // namespace
}  // namespace platform
