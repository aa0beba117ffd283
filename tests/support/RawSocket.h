#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>

// Bare sockets for test peers that must send what no HTTP server library would.
namespace testing_support {

/// A TCP socket bound to a free port of 127.0.0.1, not yet listening (connecting to it is
/// refused until it does).
inline int BindLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no loopback port for a raw test server");
  }
  port = ntohs(address.sin_port);
  return fd;
}

/// A connection accepted on a listening socket within 10 ms, else -1: a loop around it can
/// check its stop flag that often.
inline int AcceptBriefly(int listening) {
  pollfd ready{listening, POLLIN, 0};
  if (::poll(&ready, 1, 10) <= 0) return -1;
  return ::accept(listening, nullptr, nullptr);
}

/// Reads one HTTP request from a connected socket as its bytes came: the headers up to the
/// blank line, then as many body bytes as Content-Length says; what came, if the peer closes,
/// five seconds pass or `stopping` is set before the end.
inline std::string ReadRawHttpRequest(int connection, const std::atomic<bool>& stopping) {
  std::string text;
  char buffer[4096];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline && !stopping) {
    size_t end = text.find("\r\n\r\n");
    if (end != std::string::npos) {
      size_t length = 0;
      if (size_t at = text.find("Content-Length: "); at != std::string::npos && at < end)
        length = std::stoul(text.substr(at + 16));
      if (text.size() >= end + 4 + length) return text;
    }
    pollfd ready{connection, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) continue;
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace testing_support
