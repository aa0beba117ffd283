#pragma once
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/store/TestFiles.h"

namespace storetest {

/// What a store file may do to the game's writes, as another program would: refuse those of
/// one key (a full disk, played by a trigger), or hold the whole file locked past the busy
/// timeout. Ends with the object.
class StoreRefusal {
 public:
  enum class Kind { Trigger, Lock };

  StoreRefusal(Kind kind, std::filesystem::path file, std::string key)
      : m_Kind(kind), m_File(std::move(file)), m_Key(std::move(key)) {}
  ~StoreRefusal() { End(); }
  StoreRefusal(const StoreRefusal&) = delete;
  StoreRefusal& operator=(const StoreRefusal&) = delete;

  static const char* Name(Kind kind) { return kind == Kind::Trigger ? "Trigger" : "Lock"; }
  friend void PrintTo(Kind kind, std::ostream* out) { *out << Name(kind); }
  /// What SQLite's message says, which the store's log line carries.
  const char* Cause() const { return m_Kind == Kind::Trigger ? "refused by test" : "locked"; }

  void Start() {
    if (m_Kind == Kind::Trigger) {
      for (const char* when : {"INSERT", "UPDATE"}) {
        std::string sql = "CREATE TRIGGER refuse_" + std::string(when) + " BEFORE " + when + " ON store WHEN NEW.key = '" +
                          m_Key + "' BEGIN SELECT RAISE(ABORT, 'refused by test'); END";
        if (std::string error = RunSql(m_File, sql.c_str()); !error.empty()) throw std::runtime_error(error);
      }
    } else {
      if (sqlite3_open(m_File.c_str(), &m_Holder) != SQLITE_OK ||
          sqlite3_exec(m_Holder, "BEGIN EXCLUSIVE; INSERT INTO store VALUES ('held', 1);", nullptr, nullptr, nullptr) !=
              SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_Holder));
    }
    m_On = true;
  }

  void End() {
    if (!m_On) return;
    m_On = false;
    if (m_Kind == Kind::Trigger) {
      RunSql(m_File, "DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_UPDATE");
    } else {
      sqlite3_exec(m_Holder, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(m_Holder);
      m_Holder = nullptr;
    }
  }

 private:
  Kind m_Kind;
  std::filesystem::path m_File;
  std::string m_Key;
  sqlite3* m_Holder = nullptr;
  bool m_On = false;
};

/// The int the file holds for `key`, read through a connection of its own; nothing when absent.
inline std::optional<int> IntInFile(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int> value;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int(select, 0);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return value;
}

}  // namespace storetest
