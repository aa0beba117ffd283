#pragma once
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "collector/CollectorServer.h"
#include "collector/Storage.h"

namespace collector_testing {

/// A collector on 127.0.0.1, on a free port, served from a thread of its own until destroyed.
class RunningCollector {
 public:
  /// `config.port` is ignored: the port is any free one.
  RunningCollector(collector::ServerConfig config, std::unique_ptr<collector::Storage> storage);
  ~RunningCollector();
  RunningCollector(const RunningCollector&) = delete;
  RunningCollector& operator=(const RunningCollector&) = delete;

  int Port() const { return m_Port; }
  collector::Storage& Storage() { return *m_Storage; }
  /// A client of its own, with timeouts that end a test rather than hang it.
  httplib::Client Client() const;
  /// A fresh token from `path`, or "" when the session was refused.
  std::string NewToken(const std::string& path = "/session/rollhop/1.0") const;

 private:
  std::unique_ptr<collector::Storage> m_Storage;
  collector::CollectorServer m_Server;
  std::thread m_Thread;
  int m_Port = 0;
};

}  // namespace collector_testing
