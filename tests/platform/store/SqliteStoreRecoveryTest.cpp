#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/TestFiles.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  const std::regex name(R"(store\.sqlite3\.corrupt-\d{8}-\d{6}(-\d+)?)");
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
  return found;
}

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;
};

void Garbage(const fs::path& file) { storetest::WriteBytes(file, std::string(8192, '\x5a')); }

void TruncatedStore(const fs::path& file) {
  {
    SqliteStore store(file);
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

std::function<void(const fs::path&)> WithTable(const char* create) {
  return [create](const fs::path& file) { ASSERT_EQ(storetest::RunSql(file, create), ""); };
}

const Damage Damages[] = {
    {"Garbage", Garbage, "not a database"},
    {"Truncated", TruncatedStore, "malformed"},
    {"OtherColumns", WithTable("CREATE TABLE store (a INTEGER, b INTEGER)"), "wrong shape"},
    {"ValueColumnTyped", WithTable("CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER)"),
     "wrong shape"},
    {"NotStrict", WithTable("CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL)"),
     "wrong shape"},
};

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {
 protected:
  storetest::ScratchDir m_Dir;
  fs::path m_File = m_Dir.Path() / "store.sqlite3";
};

TEST_P(DamagedStoreTest, IsMovedAsideAndReplacedByAnEmptyStore) {
  GetParam().make(m_File);
  const std::string original = storetest::ReadBytes(m_File);

  LogCapture log;
  std::unique_ptr<Store> store = SqliteStore::OpenOrRecover(m_File);

  auto aside = AsideFiles(m_Dir.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(storetest::ReadBytes(aside[0]) == original) << "the moved file was changed";

  auto errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(m_File.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];

  ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
  EXPECT_FALSE(store->HasKey("key0"));
  store->SetInt("Level", 2);
  store.reset();
  EXPECT_EQ(SqliteStore(m_File).GetInt("Level"), 2);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.name); });

class RecoveryTest : public ::testing::Test {
 protected:
  storetest::ScratchDir m_Dir;
  fs::path m_File = m_Dir.Path() / "store.sqlite3";
};

// A -wal left beside the fresh file would be replayed into it; moved along, it keeps the
// latest writes for whoever salvages the old store. The -shm is only an index of the -wal.
TEST_F(RecoveryTest, CompanionFilesMoveWithTheStore) {
  storetest::WriteBytes(m_File, "garbage");
  storetest::WriteBytes(m_File.string() + "-wal", "old wal");
  storetest::WriteBytes(m_File.string() + "-shm", "old shm");
  auto store = SqliteStore::OpenOrRecover(m_File);

  auto aside = AsideFiles(m_Dir.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(storetest::ReadBytes(aside[0].string() + "-wal"), "old wal");
  EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
  ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
}

TEST_F(RecoveryTest, SecondDamageDoesNotOverwriteTheFirstAside) {
  storetest::WriteBytes(m_File, "first");
  SqliteStore::OpenOrRecover(m_File).reset();
  storetest::WriteBytes(m_File, "second");
  SqliteStore::OpenOrRecover(m_File).reset();

  std::vector<std::string> contents;
  for (const auto& aside : AsideFiles(m_Dir.Path())) contents.push_back(storetest::ReadBytes(aside));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RecoveryTest, EmptyFileIsANewStoreNotDamage) {
  storetest::WriteBytes(m_File, "");
  LogCapture log;
  auto store = SqliteStore::OpenOrRecover(m_File);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_TRUE(AsideFiles(m_Dir.Path()).empty());
  ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
}

TEST_F(RecoveryTest, UncreatableLocationFallsBackToMemory) {
  storetest::WriteBytes(m_Dir.Path() / "file", "a file, not a directory");
  const fs::path file = m_Dir.Path() / "file" / "store.sqlite3";
  LogCapture log;
  auto store = SqliteStore::OpenOrRecover(file);
  ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
  store->SetInt("Level", 3);
  EXPECT_EQ(store->GetInt("Level"), 3);
}

// Another running copy of the game holds the store: that is no damage, so the file is kept.
TEST_F(RecoveryTest, LockedStoreIsKeptAndTheGameRunsInMemory) {
  { SqliteStore(m_File).SetInt("Level", 5); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(m_File.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);

  LogCapture log;
  auto store = SqliteStore::OpenOrRecover(m_File);
  sqlite3_close(holder);

  ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "locked"));
  EXPECT_TRUE(AsideFiles(m_Dir.Path()).empty());
  EXPECT_EQ(SqliteStore(m_File).GetInt("Level"), 5);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// What --store may name besides a store: each is refused by name and left as it was, and the
// game runs in memory.
TEST_F(RecoveryTest, WhatIsNotARegularFileIsRefusedAndLeftUntouched) {
  const fs::path readme = m_Dir.Path() / "README";
  storetest::WriteBytes(readme, "read me");
  ::chmod(readme.c_str(), 0644);
  struct Case {
    const char* name;
    std::function<bool(const fs::path&)> make;
    const char* kind;
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "a FIFO"},
      {"directory", [](const fs::path& p) { return ::mkdir(p.c_str(), 0755) == 0; }, "a directory"},
      {"link", [&](const fs::path& p) { return ::symlink(readme.c_str(), p.c_str()) == 0; }, "a symbolic link"},
      // A copy of /dev/null; only root may make one.
      {"device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, "a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = m_Dir.Path() / c.name;
    if (!c.make(file)) {
      EXPECT_STREQ(c.name, "device") << "cannot make the " << c.name;
      continue;
    }
    struct stat before {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    LogCapture log;
    auto store = SqliteStore::OpenOrRecover(file);
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(c.kind) + ", not a store file")) << log.Messages(LogLevel::Error).front();
    struct stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0) << "moved aside";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + "-wal")));
    EXPECT_TRUE(AsideFiles(m_Dir.Path()).empty());
  }
  EXPECT_EQ(fs::status(readme).permissions(), fs::perms(0644)) << "the link's target keeps its mode";
  EXPECT_EQ(storetest::ReadBytes(readme), "read me");
}

// Permission bits do not hold root back, so as root the case runs as nobody in a child; what
// fails is written to `failures` for the parent to report.
void AsNobody(const fs::path& dir, const std::function<void(std::string& failures)>& body) {
  std::string failures;
  if (::geteuid() != 0) {
    body(failures);
  } else {
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    const fs::path report = dir / "failures.txt";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string found;
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) found = "cannot become nobody";
      else body(found);
      storetest::WriteBytes(report, found);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    failures = storetest::ReadBytes(report);
  }
  EXPECT_EQ(failures, "");
}

void Check(std::string& failures, bool holds, const std::string& what) {
  if (!holds) failures += what + "\n";
}

TEST_F(RecoveryTest, AStoreThatMayNotBeWrittenIsPlayedFromACopyAndLeftAsItIs) {
  const fs::path file = m_File;
  const fs::path dir = m_Dir.Path();
  AsNobody(dir, [&](std::string& failures) {
    {
      SqliteStore store(file);
      store.SetInt("Level", 5);
      store.SetString("Skin", "Donated");
    }
    ::chmod(file.c_str(), 0400);
    const std::string bytes = storetest::ReadBytes(file);
    LogCapture log;
    auto store = SqliteStore::OpenOrRecover(file);
    Check(failures, dynamic_cast<MemoryStore*>(store.get()) != nullptr, "not played from memory");
    Check(failures, store->GetInt("Level") == 5 && store->GetString("Skin") == "Donated", "the copy lost the progress");
    store->SetInt("Level", 6);
    Check(failures, store->GetInt("Level") == 6, "the copy cannot be played on");
    Check(failures, log.Contains(LogLevel::Error, "cannot be written"), "not said");
    Check(failures, log.Messages(LogLevel::Error).size() == 1, "said more than once");
    Check(failures, AsideFiles(dir).empty(), "moved aside");
    Check(failures, storetest::ReadBytes(file) == bytes, "the file was changed");
    Check(failures, fs::status(file).permissions() == fs::perms(0400), "its mode was changed");

    // Not even readable: defaults, and still left alone.
    ::chmod(file.c_str(), 0);
    store = SqliteStore::OpenOrRecover(file);
    Check(failures, dynamic_cast<MemoryStore*>(store.get()) != nullptr && !store->HasKey("Level"), "unreadable: not defaults");
    Check(failures, AsideFiles(dir).empty(), "unreadable: moved aside");
    Check(failures, fs::status(file).permissions() == fs::perms(0), "unreadable: its mode was changed");
    ::chmod(file.c_str(), 0600);
  });
}

TEST_F(RecoveryTest, DamagedStoreInUnwritableDirectoryIsLeftAlone) {
  const fs::path file = m_File;
  const fs::path dir = m_Dir.Path();
  AsNobody(dir, [&](std::string& failures) {
    storetest::WriteBytes(file, "garbage");
    ::chmod(dir.c_str(), 0500);
    LogCapture log;
    auto store = SqliteStore::OpenOrRecover(file);
    ::chmod(dir.c_str(), 0700);
    Check(failures, dynamic_cast<MemoryStore*>(store.get()) != nullptr, "not in memory");
    Check(failures, log.Contains(LogLevel::Error, file.string()), "not said");
    Check(failures, storetest::ReadBytes(file) == "garbage", "the file was changed");
  });
}

}  // namespace
}  // namespace platform
