#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/std.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr int BusyTimeoutMs = 2000;
constexpr mode_t FileMode = 0600;
constexpr mode_t DirectoryMode = 0700;

/// Why a store could not be opened. Only a damaged file is moved aside; one that may not be
/// written is read into memory; anything else (locked, out of memory, disk full, not a
/// regular file) is left exactly as it is.
class OpenError : public std::runtime_error {
 public:
  enum class Cause { Moment, Damaged, NotWritable };
  OpenError(bool damaged, const std::string& message)
      : OpenError(damaged ? Cause::Damaged : Cause::Moment, message) {}
  OpenError(Cause cause, const std::string& message) : std::runtime_error(message), m_Cause(cause) {}
  bool Damaged() const { return m_Cause == Cause::Damaged; }
  Cause Why() const { return m_Cause; }

 private:
  Cause m_Cause;
};

OpenError::Cause CauseOf(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return OpenError::Cause::Damaged;
    // The file or its folder may not be written: nothing wrong with what it holds.
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return OpenError::Cause::NotWritable;
    default:
      return OpenError::Cause::Moment;
  }
}

[[noreturn]] void ThrowSqlite(sqlite3* db, int code, std::string_view what) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw OpenError(CauseOf(code), fmt::format("{}: {}", what, message));
}

/// Creates the missing directories of `dir`, each owner-only; existing ones are left as they are.
void CreateDirectories(const fs::path& dir) {
  if (dir.empty() || fs::exists(dir)) return;
  CreateDirectories(dir.parent_path());
  if (::mkdir(dir.c_str(), DirectoryMode) != 0 && errno != EEXIST)
    throw OpenError(false, fmt::format("cannot create directory {}: {}", dir, std::strerror(errno)));
}

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

/// Only a regular file, or a path where nothing is yet, becomes a store: whatever else the
/// path names (a device, a FIFO, a directory, a link to somewhere) is left untouched. A new
/// file is created owner-only before SQLite sees it (SQLite would make it 0644, and gives
/// -wal/-shm the mode of the database file).
void PrepareFile(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode))
      throw OpenError(false, fmt::format("{}, not a store file", KindOf(st.st_mode)));
    int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == EACCES || errno == EPERM || errno == EROFS)
        throw OpenError(OpenError::Cause::NotWritable, fmt::format("cannot open for writing: {}", std::strerror(errno)));
      throw OpenError(false, fmt::format("cannot open: {}", std::strerror(errno)));
    }
    ::close(fd);
  } else {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
    if (fd < 0 && errno != EEXIST) throw OpenError(false, fmt::format("cannot create: {}", std::strerror(errno)));
    if (fd >= 0) ::close(fd);
  }
}

/// A store found open to others (by hand, or an older build) is made owner-only again: it
/// holds the session token. Only once it has opened as a store, only a regular file of ours,
/// never through a link.
void TightenModes(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path path = file;
    path += suffix;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
      ::fchmod(fd, FileMode);
    ::close(fd);
  }
}

/// What a store that may not be written holds, read without changing it: through its -wal
/// when one is there (the latest writes may be in it), else as an immutable file, which
/// needs no -shm beside it. Throws when it cannot be read.
std::unique_ptr<MemoryStore> ReadCopy(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') uri += static_cast<char>(c);
    else uri += fmt::format("%{:02X}", c);
  }
  fs::path wal = file;
  wal += "-wal";
  std::error_code ec;
  const bool hasWal = fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 0;
  if (!hasWal) uri += "?immutable=1";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr);
  auto copy = std::make_unique<MemoryStore>();
  sqlite3_stmt* rows = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, value FROM store", -1, &rows, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
    auto key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    if (!key) continue;
    if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER) {
      sqlite3_int64 value = sqlite3_column_int64(rows, 1);
      if (value >= INT32_MIN && value <= INT32_MAX) copy->SetInt(key, static_cast<int32_t>(value));
    } else if (auto text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1))) {
      copy->SetString(key, std::string(text, static_cast<size_t>(sqlite3_column_bytes(rows, 1))));
    }
    rc = SQLITE_OK;
  }
  std::string message = rc == SQLITE_DONE ? "" : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_finalize(rows);
  sqlite3_close_v2(db);
  if (rc != SQLITE_DONE) throw std::runtime_error(message);
  return copy;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path WithSuffix(fs::path file, std::string_view suffix) {
  file += std::string(suffix);
  return file;
}

/// Renames `file` and its -wal/-shm to `<file>.corrupt-<time>` (never over an earlier one).
/// The -wal must go too: SQLite would replay it into the fresh database.
fs::path MoveAside(const fs::path& file) {
  std::string base = ".corrupt-" + TimeStamp();
  fs::path aside = WithSuffix(file, base);
  for (int n = 2; fs::exists(aside) || fs::exists(WithSuffix(aside, "-wal")); ++n)
    aside = WithSuffix(file, fmt::format("{}-{}", base, n));
  if (fs::exists(fs::symlink_status(file))) fs::rename(file, aside);
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path companion = WithSuffix(file, suffix);
    if (fs::exists(fs::symlink_status(companion))) fs::rename(companion, WithSuffix(aside, suffix));
  }
  return aside;
}

/// Resets a statement and drops its bindings when a call is done with it, on every path.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : m_Statement(statement) {}
  ~StatementUse() {
    sqlite3_reset(m_Statement);
    sqlite3_clear_bindings(m_Statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* m_Statement;
};

// An empty string_view may have a null data pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
}

std::string Describe(std::optional<std::string_view> key) {
  return key ? fmt::format("key \"{}\"", *key) : std::string("all keys");
}

}  // namespace

fs::path DefaultStorePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid by the XDG rules; they would tie the store to the working directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "rollhop" / "store.sqlite3";
  fs::path home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  return home / ".local" / "share" / "rollhop" / "store.sqlite3";
}

SqliteStore::SqliteStore(const fs::path& file) : m_File(file) {
  if (file.empty()) throw OpenError(false, "store path is empty");
  try {
    CreateDirectories(file.parent_path());
    PrepareFile(file);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
    if (int rc = sqlite3_open_v2(file.c_str(), &m_Db, flags, nullptr); rc != SQLITE_OK)
      ThrowSqlite(m_Db, rc, "cannot open");
    sqlite3_busy_timeout(m_Db, BusyTimeoutMs);
    if (sqlite3_db_readonly(m_Db, "main") == 1) throw OpenError(OpenError::Cause::NotWritable, "the file is read-only");

    // The checks only read, and closing after a failed one must not checkpoint or delete
    // the -wal either, so that a damaged store is moved aside as it was found.
    sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CheckIntegrity();
    bool hasTable = CheckTableShape();
    sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    UseDurableJournal();
    if (!hasTable) CreateTable();
    TightenModes(file);

    ReadAll();
    m_Upsert = Prepare(
        "INSERT INTO store (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    m_Delete = Prepare("DELETE FROM store WHERE key = ?1");
    m_DeleteAll = Prepare("DELETE FROM store");
  } catch (...) {
    Close();
    throw;
  }
}

SqliteStore::~SqliteStore() {
  // A last try for what is still refused; quietly, since this may run as the process ends.
  if (m_Db && HasUnsavedChanges()) SaveUnsaved(false);
  Close();
}

void SqliteStore::Close() noexcept {
  for (sqlite3_stmt** statement : {&m_Upsert, &m_Delete, &m_DeleteAll}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(m_Db);
  m_Db = nullptr;
}

void SqliteStore::CheckIntegrity() {
  sqlite3_stmt* check = Prepare("PRAGMA quick_check");
  std::string problem;
  int rc;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    auto line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (problem.empty() && line && std::strcmp(line, "ok") != 0) problem = line;
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) ThrowSqlite(m_Db, rc, "integrity check failed");
  if (!problem.empty()) throw OpenError(true, "integrity check failed: " + problem);
}

bool SqliteStore::CheckTableShape() {
  struct Column {
    std::string name, type;
    int pk;
  };
  sqlite3_stmt* info = Prepare("SELECT name, upper(type), pk FROM pragma_table_info('store')");
  std::vector<Column> columns;
  int rc;
  while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
    auto text = [&](int i) {
      auto value = reinterpret_cast<const char*>(sqlite3_column_text(info, i));
      return std::string(value ? value : "");
    };
    columns.push_back({text(0), text(1), sqlite3_column_int(info, 2)});
  }
  sqlite3_finalize(info);
  if (rc != SQLITE_DONE) ThrowSqlite(m_Db, rc, "cannot read the table layout");
  if (columns.empty()) return false;

  bool shaped = columns.size() == 2 && columns[0].name == "key" && columns[0].type == "TEXT" &&
                columns[0].pk == 1 && columns[1].name == "value" && columns[1].type == "ANY" &&
                columns[1].pk == 0;
  // Without STRICT, an ANY column converts "5" to 5.
  if (shaped) {
    sqlite3_stmt* list = Prepare("SELECT strict FROM pragma_table_list('store')");
    shaped = sqlite3_step(list) == SQLITE_ROW && sqlite3_column_int(list, 0) == 1;
    sqlite3_finalize(list);
  }
  if (!shaped) throw OpenError(true, "the store table has the wrong shape");
  return true;
}

void SqliteStore::UseDurableJournal() {
  sqlite3_stmt* journal = Prepare("PRAGMA journal_mode = WAL");
  int rc = sqlite3_step(journal);
  auto mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(journal, 0)) : nullptr;
  std::string got = mode ? mode : "";
  sqlite3_finalize(journal);
  if (rc != SQLITE_ROW) ThrowSqlite(m_Db, rc, "cannot switch to the WAL journal");
  if (got != "wal") throw OpenError(false, fmt::format("cannot switch to the WAL journal (got \"{}\")", got));
  if (rc = sqlite3_exec(m_Db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
    ThrowSqlite(m_Db, rc, "cannot set synchronous mode");
}

void SqliteStore::CreateTable() {
  // STRICT ANY keeps each value as written: an int stays an int, "5" stays a string.
  int rc = sqlite3_exec(m_Db,
                        "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) "
                        "STRICT, WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSqlite(m_Db, rc, "cannot create the store table");
}

void SqliteStore::ReadAll() {
  sqlite3_stmt* rows = Prepare("SELECT key, value FROM store");
  int rc;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    auto key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    if (!key) continue;
    Value value;
    if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER) {
      // Values an int cannot hold read as present but not an int.
      sqlite3_int64 number = sqlite3_column_int64(rows, 1);
      if (number >= INT32_MIN && number <= INT32_MAX) value = static_cast<int32_t>(number);
    } else if (sqlite3_column_type(rows, 1) == SQLITE_TEXT) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
      value = std::string(text, static_cast<size_t>(sqlite3_column_bytes(rows, 1)));
    }
    m_Values.insert_or_assign(std::string(key, static_cast<size_t>(sqlite3_column_bytes(rows, 0))), std::move(value));
  }
  sqlite3_finalize(rows);
  if (rc != SQLITE_DONE) ThrowSqlite(m_Db, rc, "cannot read the store");
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file) {
  return std::make_unique<SqliteStore>(file);
}

std::unique_ptr<Store> SqliteStore::OpenOrRecover(const fs::path& file) {
  auto inMemory = [&](std::string_view why) -> std::unique_ptr<Store> {
    Log::Error(fmt::format("store: {}; progress is kept in memory only for this run", why));
    return std::make_unique<MemoryStore>();
  };
  try {
    try {
      return Open(file);
    } catch (const OpenError& error) {
      if (error.Why() == OpenError::Cause::NotWritable) {
        // The progress is all there; only what changes now cannot be kept.
        try {
          std::unique_ptr<MemoryStore> copy = ReadCopy(file);
          Log::Error(fmt::format("store: {} cannot be written ({}); playing from a copy of it in memory, so what "
                                 "changes now is not kept; the file is left as it is",
                                 file, error.what()));
          return copy;
        } catch (const std::exception& readError) {
          return inMemory(fmt::format("{} can be neither written ({}) nor read ({}); it is left as it is", file,
                                      error.what(), readError.what()));
        }
      }
      if (!error.Damaged() || !fs::exists(fs::symlink_status(file)))
        return inMemory(fmt::format("cannot open {} ({})", file, error.what()));
      fs::path aside;
      try {
        aside = MoveAside(file);
      } catch (const std::exception& moveError) {
        return inMemory(fmt::format("{} is unusable ({}) and cannot be moved aside ({})", file, error.what(),
                                    moveError.what()));
      }
      Log::Error(fmt::format("store: {} is unusable ({}); moved it to {} and started an empty store", file,
                             error.what(), aside));
    }
    return Open(file);
  } catch (const std::exception& error) {
    return inMemory(fmt::format("cannot open {} ({})", file, error.what()));
  }
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (int rc = sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
      rc != SQLITE_OK)
    ThrowSqlite(m_Db, rc, "cannot read");
  return statement;
}

bool SqliteStore::RunWrite(sqlite3_stmt* statement, std::optional<std::string_view> key, std::string& why) {
  StatementUse use(statement);
  if (sqlite3_step(statement) == SQLITE_DONE) return true;
  why = fmt::format("store: cannot write {} to {}: {}", Describe(key), m_File, sqlite3_errmsg(m_Db));
  return false;
}

void SqliteStore::Change(std::string_view key, std::optional<Value> value) {
  if (value) m_Values.insert_or_assign(std::string(key), *value);
  else if (auto it = m_Values.find(key); it != m_Values.end()) m_Values.erase(it);
  m_Unsaved.insert_or_assign(std::string(key), std::move(value));
  SaveUnsaved();
}

void SqliteStore::SaveUnsaved(bool report) {
  // A lock already waited out once is not waited on again for every change.
  sqlite3_busy_timeout(m_Db, m_Refused ? 0 : BusyTimeoutMs);
  std::string why;
  auto write = [&](sqlite3_stmt* statement, std::optional<std::string_view> key) {
    if (RunWrite(statement, key, why)) return true;
    sqlite3_busy_timeout(m_Db, 0);
    return false;
  };
  if (m_UnsavedClear && write(m_DeleteAll, std::nullopt)) m_UnsavedClear = false;
  // Changes made after a clearing must not land before it.
  for (auto it = m_Unsaved.begin(); !m_UnsavedClear && it != m_Unsaved.end();) {
    const auto& [key, value] = *it;
    sqlite3_stmt* statement = value ? m_Upsert : m_Delete;
    BindText(statement, 1, key);
    if (value) {
      if (const auto* number = std::get_if<int32_t>(&*value)) sqlite3_bind_int64(statement, 2, *number);
      else if (const auto* text = std::get_if<std::string>(&*value)) BindText(statement, 2, *text);
    }
    it = write(statement, key) ? m_Unsaved.erase(it) : std::next(it);
  }
  if (!HasUnsavedChanges()) {
    if (m_Refused && report) Log::Info(fmt::format("store: the changes kept in memory are saved to {} now", m_File));
    m_Refused = false;
    m_Retry.Disarm();
    return;
  }
  m_LastRefusal = why;
  if (!m_Refused && report)
    Log::Error(fmt::format("{}; the game goes on from memory and tries again until it is saved", why));
  m_Refused = true;
  m_Retry.Arm();
}

bool SqliteStore::IsUnsaved(std::string_view key) const { return m_UnsavedClear || m_Unsaved.contains(key); }

std::optional<int32_t> SqliteStore::GetInt(std::string_view key) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return std::nullopt;
  if (const auto* value = std::get_if<int32_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> SqliteStore::GetString(std::string_view key) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

bool SqliteStore::HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }

void SqliteStore::SetInt(std::string_view key, int32_t value) { Change(key, Value(value)); }

void SqliteStore::SetString(std::string_view key, std::string_view value) { Change(key, Value(std::string(value))); }

void SqliteStore::DeleteKey(std::string_view key) { Change(key, std::nullopt); }

void SqliteStore::DeleteAll() {
  m_Values.clear();
  m_Unsaved.clear();
  m_UnsavedClear = true;
  SaveUnsaved();
}

void SqliteStore::FinishWrites() {
  if (!m_Db || !HasUnsavedChanges()) return;
  m_Refused = false;  // a lock gets its wait once more
  SaveUnsaved(false);
  m_Retry.Disarm();
  if (!HasUnsavedChanges()) {
    Log::Info(fmt::format("store: the changes kept in memory are saved to {} now", m_File));
    return;
  }
  std::string keys = m_UnsavedClear ? "the clearing of every key" : "";
  for (const auto& [key, value] : m_Unsaved) keys += fmt::format("{}\"{}\"", keys.empty() ? "" : ", ", key);
  Log::Error(fmt::format("{}; still refused as the game ends, so these changes are lost: {}", m_LastRefusal, keys));
}

void SqliteStore::Flush() {
  if (HasUnsavedChanges()) SaveUnsaved();
  // The write-ahead log goes into the main file, so a copy of that file alone is complete.
  if (m_Db) sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace platform
