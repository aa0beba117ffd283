#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/RawSocket.h"

namespace platform {
inline void PrintTo(WebResult result, std::ostream* os) { *os << EnumToString(result); }
}  // namespace platform

namespace web_test {

using Clock = std::chrono::steady_clock;

/// What the server saw of the last request to /echo.
struct SeenRequest {
  std::string body;
  httplib::Headers headers;
};

/// A loopback server with every route the tests use, and an engine whose frames run the
/// web layer. Real network time passes whatever the engine's virtual clock says.
class WebFixture : public testing_support::EngineFixture {
 protected:
  WebFixture() : server([this](httplib::Server& s) { Routes(s); }, 128) {
    platform::WebRequests::SetOffline(false);  // the fixture's engine starts offline
  }
  ~WebFixture() override {
    platform::WebRequests::SetOffline(false);
    platform::WebRequests::SetNetworkRoute(platform::NetworkRoute());
  }

  std::string Url(std::string_view path) const { return server.Url(path); }

  struct Outcome {
    bool done = false;
    double worstPoll = 0;  // seconds
  };
  /// Polls and steps frames, with short real sleeps, until `done` holds or `seconds` of real
  /// time have passed; times every Poll.
  Outcome PollUntil(const std::function<bool()>& done, double seconds = 20) {
    Outcome out;
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!(out.done = done()) && Clock::now() < deadline) {
      auto start = Clock::now();
      platform::WebRequests::Poll();
      out.worstPoll = std::max(out.worstPoll, std::chrono::duration<double>(Clock::now() - start).count());
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
  }
  /// Sends and runs the exchange to its end.
  bool Run(platform::WebRequest& request, double seconds = 20) {
    (void)request.Send();
    return PollUntil([&] { return request.IsDone(); }, seconds).done;
  }

  SeenRequest LastEcho() {
    std::lock_guard lock(mutex);
    return seen;
  }

  std::mutex mutex;
  SeenRequest seen;
  std::atomic<int> hits{0};
  std::atomic<int> waiting{0};  // handlers holding their answer back now
  testing_support::LoopbackHttpServer server;

 private:
  void Routes(httplib::Server& s) {
    s.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++hits;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello world", "text/plain"); });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex);
        seen = {req.body, req.headers};
      }
      res.set_content(req.body, "text/plain");
    });
    s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      int left = std::stoi(req.matches[1]);
      if (left == 0) res.set_content("arrived", "text/plain");
      else res.set_redirect("/redirect/" + std::to_string(left - 1));
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    // No length given: the cap must hold while the body streams in.
    s.Get(R"(/stream/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      auto left = std::make_shared<size_t>(std::stoul(req.matches[1]));
      res.set_chunked_content_provider("application/octet-stream", [left](size_t, httplib::DataSink& sink) {
        if (*left == 0) {
          sink.done();
          return true;
        }
        size_t n = std::min<size_t>(*left, 64 * 1024);
        std::string chunk(n, 'y');
        *left -= n;
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      ++waiting;
      server.WaitForStop(60);
      --waiting;
      res.set_content("late", "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++waiting;
      server.WaitForStop(1.0);
      --waiting;
      res.set_content("slow", "text/plain");
    });
  }
};

/// A server that answers every connection with one fixed response and keeps each request's
/// bytes as they came, which httplib does not (it sorts the headers).
class RawHttpServer {
 public:
  explicit RawHttpServer(std::string response) : m_Response(std::move(response)) {
    m_Socket = testing_support::BindLoopback(m_Port);
    if (::listen(m_Socket, 16) != 0) throw std::runtime_error("the raw server cannot listen");
    m_Thread = std::thread([this] { Serve(); });
  }
  ~RawHttpServer() {
    m_Stopping = true;
    m_Thread.join();
    ::close(m_Socket);
  }

  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + std::string(path); }
  std::vector<std::string> Requests() {
    std::lock_guard lock(m_Mutex);
    return m_Requests;
  }

 private:
  void Serve() {
    while (!m_Stopping) {
      int connection = testing_support::AcceptBriefly(m_Socket);
      if (connection < 0) continue;
      std::string request = testing_support::ReadRawHttpRequest(connection, m_Stopping);
      {
        std::lock_guard lock(m_Mutex);
        m_Requests.push_back(request);
      }
      (void)!::write(connection, m_Response.data(), m_Response.size());
      ::close(connection);
    }
  }

  std::string m_Response;
  int m_Socket = -1;
  int m_Port = 0;
  std::atomic<bool> m_Stopping{false};
  std::thread m_Thread;
  std::mutex m_Mutex;
  std::vector<std::string> m_Requests;
};

}  // namespace web_test
