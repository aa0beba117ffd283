#pragma once
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/CollectorServer.h"
#include "collector/PostgresStorage.h"
#include "collector/SqliteStorage.h"
#include "collector/testing/RunningCollector.h"
#include "collector/testing/TemporaryPostgres.h"

namespace collector_testing {

constexpr const char* SessionId = "123e4567-e89b-12d3-a456-426614174000";

/// A batch of one valid event.
inline nlohmann::json OneEvent(const std::string& name = "load_level") {
  return nlohmann::json::array(
      {{{"event", name}, {"params", nlohmann::json::array({{{"name", "level"}, {"value", "intro"}}})}, {"gameTimeMinutes", 1.5}}});
}

/// An event request with `token` and SessionId; `extra` replaces those headers, an empty value drops one.
inline httplib::Result PostEvents(httplib::Client client, const std::string& token, const std::string& body,
                                  const httplib::Headers& extra = {}, const std::string& contentType = "application/json") {
  httplib::Headers headers{{"Session", SessionId}, {"Authorization", "Bearer " + token}};
  for (auto& [k, v] : extra) {
    headers.erase(k);
    if (!v.empty()) headers.emplace(k, v);
  }
  return client.Post("/event", headers, body, contentType.c_str());
}

enum class Backend { Sqlite, Postgres };

inline void PrintTo(Backend backend, std::ostream* os) { *os << (backend == Backend::Sqlite ? "Sqlite" : "Postgres"); }
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return ::testing::PrintToString(info.param); }

/// One server for the whole test program, since making one takes a while; each test takes a
/// database of its own on it. A failed start fails every test that needs it, saying why.
inline TemporaryPostgres& SharedPostgres() {
  static TemporaryPostgres server;
  return server;
}

/// Where a test's collector keeps its data, with a way in of the test's own.
class TestDatabase {
 public:
  virtual ~TestDatabase() = default;
  /// What `--db` takes to name it.
  virtual std::string Location() const = 0;
  virtual std::unique_ptr<collector::Storage> Open() const = 0;
  /// The rows of a query as text ("NULL" for a null).
  virtual std::vector<std::vector<std::string>> Rows(const std::string& sql) const = 0;
  /// Makes the database stop answering, as a lost file or a stopped server does.
  virtual void TakeAway() = 0;
  /// The files holding what was stored.
  virtual std::vector<std::filesystem::path> Files() const = 0;
};

class SqliteDatabase final : public TestDatabase {
 public:
  explicit SqliteDatabase(const std::filesystem::path& dir) : m_File(dir / "collector.sqlite3") {}
  std::string Location() const override { return m_File.string(); }
  std::unique_ptr<collector::Storage> Open() const override { return std::make_unique<collector::SqliteStorage>(m_File); }
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const override {
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(m_File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
          auto& row = rows.emplace_back();
          for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.emplace_back(text ? text : "NULL");
          }
        }
      } else {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
      }
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
  }
  void TakeAway() override { std::filesystem::remove(m_File); }
  std::vector<std::filesystem::path> Files() const override {
    return {m_File, m_File.string() + "-wal", m_File.string() + "-shm"};
  }

 private:
  std::filesystem::path m_File;
};

class PostgresDatabase final : public TestDatabase {
 public:
  PostgresDatabase() : m_Uri(SharedPostgres().NewDatabase()) {}
  // The next test finds the server running again.
  ~PostgresDatabase() override {
    if (m_TakenAway) SharedPostgres().Start();
  }
  std::string Location() const override { return m_Uri; }
  std::unique_ptr<collector::Storage> Open() const override { return std::make_unique<collector::PostgresStorage>(m_Uri); }
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const override {
    try {
      return TemporaryPostgres::Query(m_Uri, sql);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return {};
    }
  }
  void TakeAway() override {
    SharedPostgres().Stop();
    m_TakenAway = true;
  }
  /// The server's whole data folder, write-ahead log included.
  std::vector<std::filesystem::path> Files() const override {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SharedPostgres().DataDir()))
      if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
  }

 private:
  std::string m_Uri;
  bool m_TakenAway = false;
};

/// A database of `backend`'s: for SQLite a file in `dir`, else a new database on the shared server.
inline std::unique_ptr<TestDatabase> MakeDatabase(Backend backend, const std::filesystem::path& dir) {
  if (backend == Backend::Sqlite) return std::make_unique<SqliteDatabase>(dir);
  return std::make_unique<PostgresDatabase>();
}

/// A collector over a database of the test's backend: an SQLite file in a folder of the test's
/// own, or a fresh database on the shared PostgreSQL server.
class CollectorFixture : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "collector-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Dir = pattern;
    m_Database = MakeDatabase(GetParam(), m_Dir);
    Start({});
  }
  void TearDown() override {
    Stop();
    m_Database.reset();
    std::filesystem::remove_all(m_Dir);
  }

  void Start(const collector::ServerConfig& config) { m_Collector = std::make_unique<RunningCollector>(config, m_Database->Open()); }
  void Stop() { m_Collector.reset(); }
  void Restart(const collector::ServerConfig& config) {
    Stop();
    Start(config);
  }

  httplib::Client Client() const { return m_Collector->Client(); }
  int Port() const { return m_Collector->Port(); }
  std::string NewToken(const std::string& path = "/session/rollhop/1.0") const { return m_Collector->NewToken(path); }
  httplib::Result PostEvents(const std::string& token, const std::string& body, const httplib::Headers& extra = {},
                             const std::string& contentType = "application/json") const {
    return collector_testing::PostEvents(Client(), token, body, extra, contentType);
  }

  std::vector<std::vector<std::string>> Rows(const std::string& sql) const { return m_Database->Rows(sql); }
  std::string One(const std::string& sql) const {
    auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
  }

  std::filesystem::path m_Dir;
  std::unique_ptr<TestDatabase> m_Database;
  std::unique_ptr<RunningCollector> m_Collector;
};

}  // namespace collector_testing
