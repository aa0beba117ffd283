#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace collector_testing {

/// A PostgreSQL server of its own in a temporary folder, reachable only over a Unix socket in
/// that folder, stopped and removed when destroyed. Started as root, the server runs as the
/// `postgres` user, since PostgreSQL refuses to run as root.
class TemporaryPostgres {
 public:
  /// Initialises and starts it; throws std::runtime_error saying what is missing or what failed.
  TemporaryPostgres();
  ~TemporaryPostgres();
  TemporaryPostgres(const TemporaryPostgres&) = delete;
  TemporaryPostgres& operator=(const TemporaryPostgres&) = delete;

  /// Shuts the server down (its clients are disconnected) and starts it again on the same files.
  void Stop();
  void Start();

  /// Creates a new, empty database; returns its URI.
  std::string NewDatabase();
  /// The URI of `database` on this server.
  std::string Uri(const std::string& database) const;
  /// Where the server keeps its files.
  std::filesystem::path DataDir() const { return m_Dir / "data"; }

  /// The rows of `sql` as text ("NULL" for a null), over a connection of its own; throws on error.
  static std::vector<std::vector<std::string>> Query(const std::string& uri, const std::string& sql);

 private:
  /// Runs one of the server's programs, as the server's user; throws with its output on failure.
  void Run(const std::string& program, const std::vector<std::string>& args) const;

  std::filesystem::path m_BinDir;
  std::filesystem::path m_Dir;
  bool m_AsRoot = false;
  bool m_Running = false;
  int m_Databases = 0;
};

}  // namespace collector_testing
