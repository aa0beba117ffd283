#pragma once
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace testing_support {

/// An httplib server on 127.0.0.1, on a port of its own, served from a thread until it is
/// destroyed. Handlers that hold an answer back wait with WaitForStop, so that it stops at once.
/// Header-only: only programs that link cpp-httplib include it.
class LoopbackHttpServer {
 public:
  /// routes sets the handlers; threads is how many requests are answered at once.
  explicit LoopbackHttpServer(const std::function<void(httplib::Server&)>& routes, size_t threads = 8) {
    routes(m_Server);
    // One request a connection: a kept-alive one would hold stop() for httplib's read timeout.
    m_Server.set_keep_alive_max_count(1);
    m_Server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_Port = m_Server.bind_to_any_port("127.0.0.1");
    if (m_Port <= 0) throw std::runtime_error("no loopback port to listen on");
    m_Server.WidenBacklog();
    m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    // stop() does nothing to a server not yet running, which would then listen for ever.
    while (!m_Server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackHttpServer() {
    {
      std::lock_guard lock(m_Mutex);
      m_Stopping = true;
    }
    m_Stop.notify_all();
    m_Server.stop();
    m_Thread.join();
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return m_Port; }
  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + std::string(path); }

  /// Waits `seconds` or until the server stops; true if it is stopping.
  bool WaitForStop(double seconds) {
    std::unique_lock lock(m_Mutex);
    return m_Stop.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Stopping; });
  }

 private:
  struct Server : httplib::Server {
    // httplib queues five connections; a burst of a hundred would wait out SYN retries.
    void WidenBacklog() { ::listen(svr_sock_, 512); }
  };

  Server m_Server;
  int m_Port = 0;
  std::thread m_Thread;
  std::mutex m_Mutex;
  std::condition_variable m_Stop;
  bool m_Stopping = false;
};

}  // namespace testing_support
