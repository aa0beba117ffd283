#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/RawSocket.h"

namespace analytics_test {

/// A collector on loopback written on bare sockets, so that it can misbehave in ways no HTTP
/// server library will: healthy, it gives tokens, reports itself up and takes events; with a
/// fault set, the requests whose path starts with one of the fault's prefixes get that fault.
/// It starts with its port bound but not listening (so connecting is refused) until a fault
/// other than Refuse is set. Every connection is served on a thread of its own.
class FaultyCollector {
 public:
  enum class Fault {
    None,
    Refuse,         // no listener on the port (only before the first other fault)
    Silent,         // reads the request, never answers, holds the connection
    Trickle,        // the healthy answer, one byte every 60 ms
    ResetMidBody,   // half of the promised body, then a reset
    Status500,
    Status503,
    MalformedJson,  // 200 with cut-off JSON
    HugeBody,       // 200 with 64 MiB of body and no length given
    Unauthorized,   // 401
  };

  /// A request as read, and whether it was answered healthily to its last byte.
  struct Seen {
    std::string method, path, body;
    bool answered = false;
  };

  FaultyCollector() : m_Socket(testing_support::BindLoopback(m_Port)) {}
  ~FaultyCollector() {
    m_Stopping = true;
    if (m_Acceptor.joinable()) m_Acceptor.join();
    for (auto& t : m_Connections) t.join();
    ::close(m_Socket);
  }
  FaultyCollector(const FaultyCollector&) = delete;
  FaultyCollector& operator=(const FaultyCollector&) = delete;

  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + std::string(path); }

  /// prefixes empty: every path.
  void SetFault(Fault fault, std::vector<std::string> prefixes = {}) {
    {
      std::lock_guard lock(m_Mutex);
      m_Fault = fault;
      m_Prefixes = std::move(prefixes);
    }
    if (fault != Fault::Refuse && !m_Acceptor.joinable()) {
      if (::listen(m_Socket, 64) != 0) throw std::runtime_error("the faulty collector cannot listen");
      m_Acceptor = std::thread([this] { Accept(); });
    }
  }

  std::vector<Seen> Requests() {
    std::lock_guard lock(m_Mutex);
    return m_Seen;
  }

 private:
  void Accept() {
    while (!m_Stopping) {
      int connection = testing_support::AcceptBriefly(m_Socket);
      if (connection < 0) continue;
      std::lock_guard lock(m_Mutex);
      m_Connections.emplace_back([this, connection] {
        Serve(connection);
        ::close(connection);
      });
    }
  }

  void Serve(int connection) {
    Seen seen;
    if (!ReadRequest(connection, seen)) return;
    Fault fault;
    size_t index;
    std::string body;
    {
      std::lock_guard lock(m_Mutex);
      fault = Faults(seen.path) ? m_Fault : Fault::None;
      index = m_Seen.size();
      m_Seen.push_back(seen);
      body = HealthyBody(seen.path);
    }
    bool answered = false;
    switch (fault) {
      case Fault::None:
      case Fault::Refuse:
        answered = Write(connection, Answer("200 OK", body));
        break;
      case Fault::Silent:
        // Until the client gives up (its end closes) or the test ends.
        while (!m_Stopping && !Closed(connection)) {
        }
        break;
      case Fault::Trickle: {
        std::string answer = Answer("200 OK", body);
        for (size_t i = 0; i < answer.size() && !m_Stopping; ++i) {
          if (!Write(connection, answer.substr(i, 1))) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        break;
      }
      case Fault::ResetMidBody: {
        std::string answer = Answer("200 OK", body);
        Write(connection, answer.substr(0, answer.size() - body.size() / 2));
        linger abort{1, 0};  // closing now sends a reset, not the end of the stream
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        break;
      }
      case Fault::Status500:
        Write(connection, Answer("500 Internal Server Error", R"({"error":"boom"})"));
        break;
      case Fault::Status503:
        Write(connection, Answer("503 Service Unavailable", ""));
        break;
      case Fault::MalformedJson:
        Write(connection, Answer("200 OK", body.substr(0, body.size() - 3)));
        break;
      case Fault::HugeBody: {
        if (!Write(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n")) break;
        const std::string chunk(64 * 1024, ' ');
        for (size_t sent = 0; sent < (size_t{64} << 20) && !m_Stopping; sent += chunk.size())
          if (!Write(connection, chunk)) break;
        break;
      }
      case Fault::Unauthorized:
        Write(connection, Answer("401 Unauthorized", ""));
        break;
    }
    std::lock_guard lock(m_Mutex);
    m_Seen[index].answered = answered;
  }

  bool Faults(const std::string& path) const {
    if (m_Prefixes.empty()) return true;
    for (const auto& prefix : m_Prefixes)
      if (path.starts_with(prefix)) return true;
    return false;
  }

  std::string HealthyBody(const std::string& path) {
    if (path.starts_with("/session")) return R"({"token":"tok-)" + std::to_string(++m_Tokens) + R"("})";
    if (path.starts_with("/actuator/health")) return R"({"status":"UP"})";
    return R"({"accepted":true})";
  }

  static std::string Answer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }

  bool Write(int connection, std::string_view data) {
    while (!data.empty() && !m_Stopping) {
      pollfd ready{connection, POLLOUT, 0};
      if (::poll(&ready, 1, 10) <= 0) continue;
      ssize_t n = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return data.empty();
  }

  // Waits a little for the peer's end; true once it has closed.
  static bool Closed(int connection) {
    pollfd ready{connection, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) return false;
    char byte;
    return ::recv(connection, &byte, 1, MSG_DONTWAIT) <= 0;
  }

  // The request line and the body; false for a request cut short.
  bool ReadRequest(int connection, Seen& seen) {
    std::string text = testing_support::ReadRawHttpRequest(connection, m_Stopping);
    size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    size_t space = text.find(' ');
    size_t target = text.find(' ', space + 1);
    if (target == std::string::npos || target > end) return false;
    seen.method = text.substr(0, space);
    seen.path = text.substr(space + 1, target - space - 1);
    seen.body = text.substr(end + 4);
    return true;
  }

  int m_Port = 0;
  int m_Socket;
  std::atomic<bool> m_Stopping{false};
  std::thread m_Acceptor;
  std::vector<std::thread> m_Connections;  // guarded by m_Mutex until the acceptor is joined
  std::mutex m_Mutex;
  Fault m_Fault = Fault::Refuse;
  std::vector<std::string> m_Prefixes;
  std::vector<Seen> m_Seen;
  int m_Tokens = 0;
};

}  // namespace analytics_test
