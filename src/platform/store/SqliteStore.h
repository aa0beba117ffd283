#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// $XDG_DATA_HOME/rollhop/store.sqlite3, or ~/.local/share/rollhop/store.sqlite3 when
/// XDG_DATA_HOME is unset, empty or not an absolute path.
std::filesystem::path DefaultStorePath();

/// The store in an SQLite file: one table of key → int or string. Every write is its own
/// committed transaction in WAL mode with synchronous=FULL, so a write that has returned
/// survives a killed process and a power loss. The file and its -wal/-shm are made readable
/// and writable by the owner only; a missing parent directory is created with mode 0700.
/// Write failures throw std::runtime_error naming the key; read failures throw too, since
/// reading a broken store as "absent" would make callers overwrite what is there.
class SqliteStore final : public Store {
 public:
  /// Opens or creates the store at `file`. Throws std::runtime_error with SQLite's message
  /// when the file cannot be opened, is not a database, fails the quick check, or holds a
  /// store table of another shape.
  explicit SqliteStore(const std::filesystem::path& file);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);

  /// Never throws. A file that cannot be used is renamed to `<file>.corrupt-YYYYMMDD-HHMMSS`
  /// (its -wal and -shm alongside), the error is logged, and a fresh store starts at `file`.
  /// A store that is only busy (locked by another process) is left alone. When no store can
  /// be opened at `file` at all, the error is logged and a MemoryStore is returned, so the
  /// game starts on defaults.
  static std::unique_ptr<Store> OpenOrRecover(const std::filesystem::path& file);

  std::optional<int32_t> GetInt(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Flush() override;

  using Store::GetInt;
  using Store::GetString;

  const std::filesystem::path& File() const { return m_File; }

 private:
  void Close() noexcept;
  void CheckIntegrity();
  /// False when the file has no store table yet; throws when it has one of another layout.
  bool CheckTableShape();
  /// WAL with synchronous=FULL: a returned write survives a kill and a power loss.
  void UseDurableJournal();
  void CreateTable();
  sqlite3_stmt* Prepare(const char* sql);
  /// Runs a bound write as its own transaction; throws naming `key` (all keys when none).
  void RunWrite(sqlite3_stmt* statement, std::optional<std::string_view> key);
  /// Steps a prepared read to its one row, if any; throws naming `key` when it fails.
  bool StepRead(sqlite3_stmt* statement, std::string_view key) const;

  std::filesystem::path m_File;
  sqlite3* m_Db = nullptr;
  sqlite3_stmt* m_Select = nullptr;
  sqlite3_stmt* m_Upsert = nullptr;
  sqlite3_stmt* m_Delete = nullptr;
  sqlite3_stmt* m_DeleteAll = nullptr;
};

}  // namespace platform
