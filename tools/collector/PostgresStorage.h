#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "collector/Storage.h"

struct pg_conn;

namespace collector {

/// Whether `db` names a PostgreSQL database (postgresql:// or postgres://) rather than an SQLite file.
bool IsPostgresUri(std::string_view db);
/// `uri` with the password of its user part and of a `password=` parameter replaced by "***".
std::string RedactedUri(std::string_view uri);

/// The storage in a PostgreSQL database, over a pool of libpq connections opened as requests
/// need them. Several collectors may share one database: they keep nothing of their own.
/// A batch is one transaction, answered only once the server has committed it.
class PostgresStorage final : public Storage {
 public:
  /// Connects to `uri` and creates the schema if missing; throws std::runtime_error with
  /// libpq's message. At most `maxConnections` are open at once; more requests wait.
  explicit PostgresStorage(std::string uri, size_t maxConnections = 8);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  bool Healthy() override;
  std::optional<TokenOwner> FindToken(std::string_view tokenHash) override;
  int64_t GrantToken(std::string_view tokenHash, std::optional<int64_t> playerId, std::string_view game,
                     std::string_view version, int64_t nowMs) override;
  void StoreEvents(const TokenOwner& owner, std::string_view session, int64_t receivedMs,
                   const std::vector<Event>& events) override;
  std::vector<StoredEvent> EventsNamed(const std::vector<std::string>& names) override;

 private:
  class Lease;

  /// Runs `work` on a pooled connection; once more on a new one when the pooled one turns out
  /// to have been closed by the server before `work` did anything.
  template <class Work>
  auto WithConnection(Work&& work);
  pg_conn* Connect() const;
  pg_conn* Acquire(bool& reused);
  void Release(pg_conn* connection);
  void DropIdle();

  std::string m_Uri;
  size_t m_MaxConnections;
  std::mutex m_Mutex;
  std::condition_variable m_Released;
  std::vector<pg_conn*> m_Idle;
  size_t m_Open = 0;  // idle and in use
};

}  // namespace collector
