#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <httplib.h>

namespace collector_testing {

/// A loopback port that was free a moment ago, for a collector process told to use it.
/// (The program prints no port, so the test picks one.)
inline int FreePort() {
  int port = 0;
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&addr), size) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
    port = ntohs(addr.sin_port);
  ::close(probe);
  return port;
}

/// Starts `rollhop-collector --port PORT --db DB`; the child's pid, or -1.
inline pid_t SpawnCollector(int port, const std::string& db) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string portText = std::to_string(port);
    ::execl(ROLLHOP_COLLECTOR_BIN, ROLLHOP_COLLECTOR_BIN, "--port", portText.c_str(), "--db", db.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

/// Whether the collector on `port` answers its health check within five seconds.
inline bool WaitUntilUp(int port) {
  httplib::Client client("127.0.0.1", port);
  for (int i = 0; i < 500; ++i) {
    auto res = client.Get("/actuator/health");
    if (res && res->status == 200) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace collector_testing
