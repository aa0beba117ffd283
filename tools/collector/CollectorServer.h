#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "collector/CorsPolicy.h"
#include "collector/RateLimiter.h"
#include "collector/Storage.h"
#include "collector/Validation.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace collector {

class StaticFiles;

struct ServerConfig {
  std::string host = "127.0.0.1";
  int port = 8088;  // 0: any free port
  size_t bodyLimit = 1024 * 1024;
  double rate = 100;  // requests a second per token
  double burst = 200;
  EventLimits limits;
  std::string webDir;                    // a folder served on every other path; "" for none
  std::vector<std::string> corsOrigins;  // web origins that may read the answers; none: any
};

/// The collector's HTTP front: sessions, events and health over `storage`, which it does not own,
/// and with a `webDir` the files of a web build of the game on the same origin.
class CollectorServer {
 public:
  /// Throws std::runtime_error for a `webDir` that is not a folder holding an index.html, and
  /// std::invalid_argument for a malformed CORS origin.
  CollectorServer(const ServerConfig& config, Storage& storage);
  ~CollectorServer();
  CollectorServer(const CollectorServer&) = delete;
  CollectorServer& operator=(const CollectorServer&) = delete;

  /// Binds the listening socket; returns the port, or throws std::runtime_error.
  int Bind();
  /// Serves until Stop; call after Bind. False if listening failed.
  bool Run();
  /// Ends a Run that is serving (see Running), from any thread; does nothing before that.
  void Stop();
  bool Running() const;

 private:
  void Routes();
  void Session(const std::string& game, const std::string& version, const httplib::Request& req, httplib::Response& res);
  void ServeFile(const httplib::Request& req, httplib::Response& res) const;

  ServerConfig m_Config;
  Storage& m_Storage;
  RateLimiter m_Limiter;
  CorsPolicy m_Cors;
  std::unique_ptr<StaticFiles> m_Files;  // null without a webDir
  std::unique_ptr<httplib::Server> m_Server;
};

}  // namespace collector
