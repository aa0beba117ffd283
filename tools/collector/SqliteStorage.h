#pragma once
#include <sys/types.h>

#include <filesystem>
#include <mutex>

#include "collector/Storage.h"

struct sqlite3;

namespace collector {

/// The storage in one SQLite file, in WAL mode with synchronous=FULL so that a committed batch
/// survives a crash. One connection, used by one request at a time.
class SqliteStorage final : public Storage {
 public:
  /// Opens or creates the file and its schema; throws std::runtime_error with SQLite's message.
  explicit SqliteStorage(const std::filesystem::path& file);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  bool Healthy() override;
  std::optional<TokenOwner> FindToken(std::string_view tokenHash) override;
  int64_t GrantToken(std::string_view tokenHash, std::optional<int64_t> playerId, std::string_view game,
                     std::string_view version, int64_t nowMs) override;
  void StoreEvents(const TokenOwner& owner, std::string_view session, int64_t receivedMs,
                   const std::vector<Event>& events) override;
  std::vector<StoredEvent> EventsNamed(const std::vector<std::string>& names) override;

 private:
  void Exec(const char* sql);

  std::filesystem::path m_File;
  sqlite3* m_Db = nullptr;
  // The file we opened, so that a file removed or replaced under us reads as unhealthy.
  dev_t m_Device = 0;
  ino_t m_Inode = 0;
  std::mutex m_Mutex;
};

}  // namespace collector
