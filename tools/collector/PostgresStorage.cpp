#include "collector/PostgresStorage.h"

#include <libpq-fe.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace collector {

namespace {

// Run in one transaction; the notices of what already exists are no news.
constexpr const char* Schema = R"(
SET LOCAL client_min_messages = warning;
CREATE TABLE IF NOT EXISTS players (
  id BIGSERIAL PRIMARY KEY,
  created_ms BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  token_sha256 TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  game TEXT NOT NULL,
  version TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
  id BIGSERIAL PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  session TEXT NOT NULL,
  game TEXT NOT NULL,
  version TEXT NOT NULL,
  received_ms BIGINT NOT NULL,
  name TEXT NOT NULL,
  params JSONB NOT NULL,
  game_time_minutes DOUBLE PRECISION NOT NULL
);
CREATE INDEX IF NOT EXISTS events_by_name ON events(name);
)";

// CREATE ... IF NOT EXISTS races with itself, so collectors starting together take turns.
// The key is any fixed number, the same in every collector.
constexpr const char* SchemaLock = "SELECT pg_advisory_xact_lock(7340846120177165385)";

// Type OIDs from pg_type, fixed in every PostgreSQL.
constexpr Oid Int8Type = 20;
constexpr Oid TextType = 25;
constexpr Oid Float8Type = 701;
constexpr Oid JsonbType = 3802;

// 5 shared parameters and 3 a row stay far below the protocol's 65535 parameters a statement.
constexpr size_t RowsPerInsert = 1000;

/// Thrown for a pooled connection the server had closed before it was used.
struct StaleConnection : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Trimmed(const char* message) {
  std::string out = message ? message : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out.empty() ? "unknown error" : out;
}

/// A statement's parameters, as the text PostgreSQL parses them.
class Params {
 public:
  Params& Add(std::string_view text, Oid type = TextType) {
    // Text parameters travel NUL-terminated: one inside would cut the value short unseen.
    if (text.find('\0') != std::string_view::npos) throw std::runtime_error("PostgreSQL: text cannot hold a NUL character");
    m_Values.emplace_back(text);
    m_Types.push_back(type);
    return *this;
  }
  Params& Add(int64_t value) { return Add(std::to_string(value), Int8Type); }
  // The shortest text that reads back as the same double.
  Params& Add(double value) { return Add(fmt::format("{}", value), Float8Type); }

  int Count() const { return static_cast<int>(m_Values.size()); }
  const Oid* Types() const { return m_Types.data(); }
  std::vector<const char*> Values() const {
    std::vector<const char*> out;
    out.reserve(m_Values.size());
    for (const std::string& value : m_Values) out.push_back(value.c_str());
    return out;
  }

 private:
  std::vector<std::string> m_Values;
  std::vector<Oid> m_Types;
};

/// A statement's result, cleared on every way out.
class Result {
 public:
  explicit Result(PGresult* result) : m_Result(result) {}
  ~Result() { PQclear(m_Result); }
  Result(Result&& other) noexcept : m_Result(std::exchange(other.m_Result, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  Result& operator=(Result&&) = delete;

  int Rows() const { return PQntuples(m_Result); }
  std::string Text(int row, int col) const {
    Check(row, col);
    return {PQgetvalue(m_Result, row, col), static_cast<size_t>(PQgetlength(m_Result, row, col))};
  }
  int64_t Int(int row, int col) const {
    std::string text = Text(row, col);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
      throw std::runtime_error(fmt::format("PostgreSQL: expected an integer in column {}, got '{}'", PQfname(m_Result, col), text));
    return value;
  }

 private:
  void Check(int row, int col) const {
    if (row >= Rows() || col >= PQnfields(m_Result))
      throw std::runtime_error(fmt::format("PostgreSQL: no row {} column {} in the result", row, col));
  }
  PGresult* m_Result;
};

}  // namespace

bool IsPostgresUri(std::string_view db) { return db.starts_with("postgresql://") || db.starts_with("postgres://"); }

std::string RedactedUri(std::string_view uri) {
  std::string out(uri);
  size_t scheme = out.find("://");
  if (scheme == std::string::npos) return out;
  // As libpq reads it: the user part runs up to an '@' met before any '/'.
  size_t start = scheme + 3;
  size_t at = out.find_first_of("@/", start);
  if (at != std::string::npos && out[at] == '@') {
    size_t colon = out.find(':', start);
    if (colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  size_t query = out.find('?', start);
  while (query != std::string::npos) {
    size_t begin = query + 1;
    size_t end = out.find('&', begin);
    if (out.compare(begin, 9, "password=") == 0) {
      out.replace(begin + 9, (end == std::string::npos ? out.size() : end) - begin - 9, "***");
      end = out.find('&', begin);
    }
    query = end;
  }
  return out;
}

/// One connection taken from the pool for one piece of work, given back when it ends. An open
/// transaction is rolled back first, so a failed batch leaves nothing behind.
class PostgresStorage::Lease {
 public:
  explicit Lease(PostgresStorage& storage) : m_Storage(storage), m_Connection(storage.Acquire(m_Reused)) {}
  ~Lease() {
    if (m_InTransaction) {
      try {
        Exec("ROLLBACK");
      } catch (const std::exception&) {
        // A connection that cannot roll back is closed on release, which rolls back too.
      }
    }
    m_Storage.Release(m_Connection);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  /// Runs one statement; `sql` may hold several when there are no parameters.
  Result Exec(const char* sql, const Params& params = {}) {
    PGresult* result = nullptr;
    if (params.Count() == 0) {
      result = PQexec(m_Connection, sql);
    } else {
      std::vector<const char*> values = params.Values();
      result = PQexecParams(m_Connection, sql, params.Count(), params.Types(), values.data(), nullptr, nullptr, 0);
    }
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      m_Answered = true;
      return Result(result);
    }
    std::string message = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(m_Connection));
    PQclear(result);
    message = "PostgreSQL: " + message;
    if (PQstatus(m_Connection) == CONNECTION_BAD && m_Reused && !m_Answered) throw StaleConnection(message);
    throw std::runtime_error(message);
  }
  void Begin() {
    Exec("BEGIN");
    m_InTransaction = true;
  }
  void Commit() {
    m_InTransaction = false;
    Exec("COMMIT");
  }

 private:
  PostgresStorage& m_Storage;
  bool m_Reused = false;
  pg_conn* m_Connection;
  bool m_Answered = false;
  bool m_InTransaction = false;
};

template <class Work>
auto PostgresStorage::WithConnection(Work&& work) {
  try {
    Lease lease(*this);
    return work(lease);
  } catch (const StaleConnection&) {
    // The server closed it, as it does when it restarts; the other idle ones went with it.
    DropIdle();
  }
  Lease lease(*this);
  return work(lease);
}

PostgresStorage::PostgresStorage(std::string uri, size_t maxConnections)
    : m_Uri(std::move(uri)), m_MaxConnections(maxConnections == 0 ? 1 : maxConnections) {
  try {
    WithConnection([](Lease& db) {
      db.Begin();
      db.Exec(SchemaLock);
      db.Exec(Schema);
      db.Commit();
    });
  } catch (...) {
    DropIdle();  // no destructor will
    throw;
  }
}

PostgresStorage::~PostgresStorage() { DropIdle(); }

pg_conn* PostgresStorage::Connect() const {
  // Defaults the URI may override, as the keywords after them do: a server that does not
  // answer is given up on rather than waited for.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"10", "rollhop-collector", m_Uri.c_str(), nullptr};
  pg_conn* connection = PQconnectdbParams(keys, values, 1);
  if (PQstatus(connection) != CONNECTION_OK) {
    std::string message = Trimmed(PQerrorMessage(connection));
    PQfinish(connection);
    throw std::runtime_error(fmt::format("cannot connect to {}: {}", RedactedUri(m_Uri), message));
  }
  // An answered batch must be on disk whatever the server's default.
  PGresult* result = PQexec(connection, "SET synchronous_commit = on");
  bool set = PQresultStatus(result) == PGRES_COMMAND_OK;
  std::string message = set ? "" : Trimmed(PQresultErrorMessage(result));
  PQclear(result);
  if (!set) {
    PQfinish(connection);
    throw std::runtime_error(fmt::format("PostgreSQL at {}: {}", RedactedUri(m_Uri), message));
  }
  return connection;
}

pg_conn* PostgresStorage::Acquire(bool& reused) {
  {
    std::unique_lock lock(m_Mutex);
    m_Released.wait(lock, [this] { return !m_Idle.empty() || m_Open < m_MaxConnections; });
    if (!m_Idle.empty()) {
      pg_conn* connection = m_Idle.back();
      m_Idle.pop_back();
      reused = true;
      return connection;
    }
    ++m_Open;  // the slot is ours while we connect, outside the lock
  }
  reused = false;
  try {
    return Connect();
  } catch (...) {
    {
      std::lock_guard lock(m_Mutex);
      --m_Open;
    }
    m_Released.notify_one();
    throw;
  }
}

void PostgresStorage::Release(pg_conn* connection) {
  bool keep = PQstatus(connection) == CONNECTION_OK && PQtransactionStatus(connection) == PQTRANS_IDLE;
  if (!keep) PQfinish(connection);
  {
    std::lock_guard lock(m_Mutex);
    if (keep) {
      m_Idle.push_back(connection);
    } else {
      --m_Open;
    }
  }
  m_Released.notify_one();
}

void PostgresStorage::DropIdle() {
  std::vector<pg_conn*> idle;
  {
    std::lock_guard lock(m_Mutex);
    idle.swap(m_Idle);
    m_Open -= idle.size();
  }
  m_Released.notify_all();
  for (pg_conn* connection : idle) PQfinish(connection);
}

bool PostgresStorage::Healthy() {
  try {
    return WithConnection([](Lease& db) {
      db.Exec("SELECT 1 FROM tokens LIMIT 1");
      return true;
    });
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<TokenOwner> PostgresStorage::FindToken(std::string_view tokenHash) {
  return WithConnection([&](Lease& db) -> std::optional<TokenOwner> {
    Result found = db.Exec("SELECT player_id, game, version FROM tokens WHERE token_sha256 = $1", Params().Add(tokenHash));
    if (found.Rows() == 0) return std::nullopt;
    return TokenOwner{found.Int(0, 0), found.Text(0, 1), found.Text(0, 2)};
  });
}

int64_t PostgresStorage::GrantToken(std::string_view tokenHash, std::optional<int64_t> playerId, std::string_view game,
                                    std::string_view version, int64_t nowMs) {
  return WithConnection([&](Lease& db) {
    db.Begin();
    int64_t player = playerId ? *playerId
                              : db.Exec("INSERT INTO players (created_ms) VALUES ($1) RETURNING id", Params().Add(nowMs)).Int(0, 0);
    db.Exec("INSERT INTO tokens (token_sha256, player_id, game, version, created_ms) VALUES ($1, $2, $3, $4, $5)",
            Params().Add(tokenHash).Add(player).Add(game).Add(version).Add(nowMs));
    db.Commit();
    return player;
  });
}

void PostgresStorage::StoreEvents(const TokenOwner& owner, std::string_view session, int64_t receivedMs,
                                  const std::vector<Event>& events) {
  WithConnection([&](Lease& db) {
    db.Begin();
    // Rows of one statement share the token's columns ($1 to $5); the text holds placeholders only.
    for (size_t first = 0; first < events.size(); first += RowsPerInsert) {
      size_t count = std::min(RowsPerInsert, events.size() - first);
      std::string sql =
          "INSERT INTO events (player_id, session, game, version, received_ms, name, params, game_time_minutes) VALUES ";
      Params params;
      params.Add(owner.playerId).Add(session).Add(owner.game).Add(owner.version).Add(receivedMs);
      for (size_t i = 0; i < count; ++i) {
        size_t at = 6 + 3 * i;
        sql += fmt::format("{}($1, $2, $3, $4, $5, ${}, ${}, ${})", i ? ", " : "", at, at + 1, at + 2);
        const Event& event = events[first + i];
        params.Add(event.name).Add(event.paramsJson, JsonbType).Add(event.gameTimeMinutes);
      }
      db.Exec(sql.c_str(), params);
    }
    db.Commit();
  });
}

std::vector<StoredEvent> PostgresStorage::EventsNamed(const std::vector<std::string>& names) {
  return WithConnection([&](Lease& db) {
    std::vector<StoredEvent> out;
    for (const std::string& name : names) {
      Result rows = db.Exec("SELECT player_id, name, params FROM events WHERE name = $1 ORDER BY id", Params().Add(name));
      for (int row = 0; row < rows.Rows(); ++row) out.push_back({rows.Int(row, 0), rows.Text(row, 1), rows.Text(row, 2)});
    }
    return out;
  });
}

}  // namespace collector
