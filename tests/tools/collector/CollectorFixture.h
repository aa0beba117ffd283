#pragma once
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "collector/CollectorServer.h"
#include "collector/SqliteStorage.h"

namespace collector_testing {

/// A collector on 127.0.0.1, on a free port, over an SQLite file in a directory of its own.
class CollectorFixture : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(m_Dir);
  }

  void Start(collector::ServerConfig config) {
    if (m_Dir.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "collector-XXXXXX").string();
      ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
      m_Dir = pattern;
    }
    config.port = 0;
    m_Storage = std::make_unique<collector::SqliteStorage>(DbFile());
    m_Server = std::make_unique<collector::CollectorServer>(config, *m_Storage);
    m_Port = m_Server->Bind();
    m_Thread = std::thread([this] { m_Server->Run(); });
    while (!m_Server->Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (!m_Server) return;
    m_Server->Stop();
    m_Thread.join();
    m_Server.reset();
    m_Storage.reset();
  }
  void Restart(const collector::ServerConfig& config) {
    Stop();
    Start(config);
  }

  std::filesystem::path DbFile() const { return m_Dir / "collector.sqlite3"; }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", m_Port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
  }

  /// A fresh token, or "" when the session was refused.
  std::string NewToken(const std::string& path = "/session/rollhop/1.0") {
    auto res = Client().Post(path);
    if (!res || res->status != 200) return "";
    return nlohmann::json::parse(res->body).at("token").get<std::string>();
  }

  /// The rows of a query on a connection of the test's own.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const {
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(DbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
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
  std::string One(const std::string& sql) const {
    auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
  }

  std::filesystem::path m_Dir;
  std::unique_ptr<collector::SqliteStorage> m_Storage;
  std::unique_ptr<collector::CollectorServer> m_Server;
  std::thread m_Thread;
  int m_Port = 0;
};

}  // namespace collector_testing
