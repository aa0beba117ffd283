#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/store/Store.h"
#include "platform/store/StoreRetry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// $XDG_DATA_HOME/rollhop/store.sqlite3, or ~/.local/share/rollhop/store.sqlite3 when
/// XDG_DATA_HOME is unset, empty or not an absolute path.
std::filesystem::path DefaultStorePath();

/// The store in an SQLite file: one table of key → int or string, read whole when it opens
/// and served from memory after. Every write is its own committed transaction in WAL mode
/// with synchronous=FULL, so a write that has returned survives a killed process and a power
/// loss. A write SQLite refuses (disk full, the file locked by another process past the busy
/// timeout) does not throw: it is logged once, naming the key and the cause, kept in memory,
/// and tried again on the next write, on Flush, every StoreRetry::IntervalSeconds of the
/// running engine and when the store closes; while changes wait, attempts do not wait on a
/// lock. The file and its -wal/-shm are made readable and writable by the owner only; a
/// missing parent directory is created with mode 0700.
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
  bool IsUnsaved(std::string_view key) const override;
  bool HasUnsavedChanges() const override { return m_UnsavedClear || !m_Unsaved.empty(); }
  void FinishWrites() override;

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
  void ReadAll();
  sqlite3_stmt* Prepare(const char* sql);

  /// An int, a string, or a value of another type a hand-edited file may hold (present, but
  /// neither an int nor a string).
  using Value = std::variant<std::monostate, int32_t, std::string>;
  /// nullopt: the key is deleted.
  void Change(std::string_view key, std::optional<Value> value);
  /// Tries every unsaved change, the clearing first; logs (when `report`) the first refusal
  /// of a spell and the spell's end.
  void SaveUnsaved(bool report = true);
  /// Runs a bound write as its own transaction; false with the reason, naming `key` (all
  /// keys when none), when SQLite refuses it.
  bool RunWrite(sqlite3_stmt* statement, std::optional<std::string_view> key, std::string& why);

  std::filesystem::path m_File;
  std::map<std::string, Value, std::less<>> m_Values;
  /// The latest change of each key not yet in the file, after a DeleteAll not yet in it.
  std::map<std::string, std::optional<Value>, std::less<>> m_Unsaved;
  std::string m_LastRefusal;  // why the last try failed, naming the key and the file
  bool m_UnsavedClear = false;
  /// A refusal has been logged and not yet followed by every change landing.
  bool m_Refused = false;
  StoreRetry m_Retry{[this] { SaveUnsaved(); }};
  sqlite3* m_Db = nullptr;
  sqlite3_stmt* m_Upsert = nullptr;
  sqlite3_stmt* m_Delete = nullptr;
  sqlite3_stmt* m_DeleteAll = nullptr;
};

}  // namespace platform
