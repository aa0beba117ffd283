/*
 * Keeps players, tokens and events in one SQLite file over a single connection. Each storage
 * operation holds m_Mutex from start to end, so statements and transactions of different threads
 * do not mix. Reads need only a Statement; writes open a Transaction first and count only once it
 * commits. SQLite's failures become std::runtime_error, which Healthy turns into false.
 */
#include "collector/SqliteStorage.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <stdexcept>

namespace collector {

namespace {

// Run at every opening, so each statement must tolerate what already exists. The index serves the
// lookup by name in EventsNamed.
constexpr const char* Schema = R"(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  created_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  token_sha256 TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  game TEXT NOT NULL,
  version TEXT NOT NULL,
  created_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  session TEXT NOT NULL,
  game TEXT NOT NULL,
  version TEXT NOT NULL,
  received_ms INTEGER NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  game_time_minutes REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS events_by_name ON events(name);
)";

/// A prepared statement, finalised on every way out.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : m_Db(db) {
    // When this throws the destructor does not run, but a failed prepare leaves no statement to
    // finalise.
    if (sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr) != SQLITE_OK) Fail("prepare");
  }
  ~Statement() { sqlite3_finalize(m_Stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int at, std::string_view text) {
    // The length is passed because a view need not end in NUL. SQLITE_TRANSIENT makes SQLite copy
    // the text, so it may go away before Step.
    Check(sqlite3_bind_text(m_Stmt, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "bind");
    return *this;
  }
  Statement& Bind(int at, int64_t value) {
    Check(sqlite3_bind_int64(m_Stmt, at, value), "bind");
    return *this;
  }
  Statement& Bind(int at, double value) {
    Check(sqlite3_bind_double(m_Stmt, at, value), "bind");
    return *this;
  }
  /// True while there is a row.
  bool Step() {
    int rc = sqlite3_step(m_Stmt);
    if (rc == SQLITE_ROW) return true;
    // SQLITE_DONE is also how an INSERT ends, so writers ignore the returned false; a broken
    // constraint throws here.
    if (rc != SQLITE_DONE) Fail("step");
    return false;
  }
  void Reset() {
    // A stepped statement takes new bindings only after a reset.
    sqlite3_reset(m_Stmt);
    sqlite3_clear_bindings(m_Stmt);
  }
  int64_t Int(int col) const { return sqlite3_column_int64(m_Stmt, col); }
  std::string Text(int col) const {
    // The text is fetched before its length, so that the byte count is that of the UTF-8 form. A
    // NULL column gives an empty string.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_Stmt, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_Stmt, col))) : std::string();
  }

 private:
  void Check(int rc, const char* what) {
    if (rc != SQLITE_OK) Fail(what);
  }
  [[noreturn]] void Fail(const char* what) { throw std::runtime_error(fmt::format("SQLite {}: {}", what, sqlite3_errmsg(m_Db))); }

  sqlite3* m_Db;
  sqlite3_stmt* m_Stmt = nullptr;
};

/// Rolls back unless committed, so that a failed batch leaves nothing behind.
class Transaction {
 public:
  // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not halfway
  // through the work.
  explicit Transaction(sqlite3* db) : m_Db(db) { Run("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!m_Done) sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Run("COMMIT");
    // Set only after COMMIT succeeded: a failed one throws and the destructor still rolls back.
    m_Done = true;
  }

 private:
  void Run(const char* sql) {
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(fmt::format("SQLite {}: {}", sql, sqlite3_errmsg(m_Db)));
  }
  sqlite3* m_Db;
  bool m_Done = false;
};

}  // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file) : m_File(file) {
  int rc = sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed.
    std::string message = m_Db ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc);
    sqlite3_close(m_Db);
    throw std::runtime_error(fmt::format("cannot open {}: {}", file.string(), message));
  }
  try {
    // Waits up to 5 seconds for another connection's lock; set first so that the statements below
    // wait too.
    sqlite3_busy_timeout(m_Db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    // In WAL mode, FULL syncs the log at each commit, so a stored batch is on disk when
    // StoreEvents returns.
    Exec("PRAGMA synchronous=FULL");
    // SQLite enforces REFERENCES only on connections that ask for it.
    Exec("PRAGMA foreign_keys=ON");
    Exec(Schema);
  } catch (...) {
    // A constructor that throws gets no destructor call.
    sqlite3_close(m_Db);
    throw;
  }
  // Taken after opening, which may have created the file; Healthy compares against it.
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    m_Device = st.st_dev;
    m_Inode = st.st_ino;
  }
}

SqliteStorage::~SqliteStorage() { sqlite3_close(m_Db); }

void SqliteStorage::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(m_Db);
    sqlite3_free(error);
    throw std::runtime_error(fmt::format("SQLite: {}", message));
  }
}

bool SqliteStorage::Healthy() {
  std::lock_guard lock(m_Mutex);
  struct stat st {};
  // An open handle keeps working on a file that was deleted or replaced, so the path must still
  // lead to the same one.
  if (::stat(m_File.c_str(), &st) != 0 || st.st_dev != m_Device || st.st_ino != m_Inode) return false;
  try {
    Statement query(m_Db, "SELECT count(*) FROM sqlite_master");
    return query.Step();
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<TokenOwner> SqliteStorage::FindToken(std::string_view tokenHash) {
  std::lock_guard lock(m_Mutex);
  Statement query(m_Db, "SELECT player_id, game, version FROM tokens WHERE token_sha256 = ?1");
  query.Bind(1, tokenHash);
  if (!query.Step()) return std::nullopt;
  return TokenOwner{query.Int(0), query.Text(1), query.Text(2)};
}

int64_t SqliteStorage::GrantToken(std::string_view tokenHash, std::optional<int64_t> playerId, std::string_view game,
                                  std::string_view version, int64_t nowMs) {
  std::lock_guard lock(m_Mutex);
  Transaction transaction(m_Db);
  int64_t player = 0;
  if (playerId) {
    player = *playerId;
  } else {
    Statement insert(m_Db, "INSERT INTO players (created_ms) VALUES (?1)");
    insert.Bind(1, nowMs).Step();
    // The last rowid belongs to the connection; holding the mutex keeps another thread's insert
    // from changing it.
    player = sqlite3_last_insert_rowid(m_Db);
  }
  // A hash already present or an unknown player fails here, and the rollback also removes a player
  // just created.
  Statement insert(m_Db, "INSERT INTO tokens (token_sha256, player_id, game, version, created_ms) VALUES (?1, ?2, ?3, ?4, ?5)");
  insert.Bind(1, tokenHash).Bind(2, player).Bind(3, game).Bind(4, version).Bind(5, nowMs).Step();
  transaction.Commit();
  return player;
}

void SqliteStorage::StoreEvents(const TokenOwner& owner, std::string_view session, int64_t receivedMs,
                                const std::vector<Event>& events) {
  std::lock_guard lock(m_Mutex);
  Transaction transaction(m_Db);
  // Prepared once for the batch, and declared after the transaction so that it is finalised before
  // any rollback.
  Statement insert(m_Db,
                   "INSERT INTO events (player_id, session, game, version, received_ms, name, params, game_time_minutes) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  for (const Event& event : events) {
    insert.Bind(1, owner.playerId).Bind(2, session).Bind(3, owner.game).Bind(4, owner.version).Bind(5, receivedMs);
    insert.Bind(6, event.name).Bind(7, event.paramsJson).Bind(8, event.gameTimeMinutes).Step();
    // Clears the bindings as well, which is why the shared columns are bound again for each event.
    insert.Reset();
  }
  transaction.Commit();
}

std::vector<StoredEvent> SqliteStorage::EventsNamed(const std::vector<std::string>& names) {
  std::lock_guard lock(m_Mutex);
  std::vector<StoredEvent> out;
  Statement query(m_Db, "SELECT player_id, name, params FROM events WHERE name = ?1 ORDER BY id");
  // Events come grouped in the order of `names`, by id within each; a name given twice returns its
  // events twice.
  for (const std::string& name : names) {
    query.Bind(1, name);
    while (query.Step()) out.push_back({query.Int(0), query.Text(1), query.Text(2)});
    query.Reset();
  }
  return out;
}

}  // namespace collector
