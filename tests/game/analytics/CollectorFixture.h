#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/analytics/EventProcessor.h"
#include "platform/json/Json.h"
#include "platform/web/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

namespace analytics_test {

using namespace game::analytics;

/// One request as the collector saw it.
struct Seen {
  std::string method, path, target, body;
  httplib::Headers headers;
  std::string Header(const char* name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
  bool HasHeader(const char* name) const { return headers.count(name) > 0; }
};

/// A collector on loopback whose health and answers each case sets, and a processor aimed at
/// it. Real network time passes whatever the virtual clock says, so frames are stepped with
/// short real sleeps until the awaited state, under a real-time deadline.
class CollectorFixture : public testing_support::EngineFixture {
 protected:
  static constexpr const char* Version = "1.2.0";
  static constexpr double DelaySec = 2;

  CollectorFixture() : server([this](httplib::Server& s) { Routes(s); }) { platform::WebRequests::SetOffline(false); }
  ~CollectorFixture() override {
    // Its waits end at the stop; a frame lets the routines see it and unwind.
    if (processor) processor->StopDaemon();
    engine().Step(0.0);
  }

  std::shared_ptr<EventProcessor> Make(int32_t batchSize = 3, bool debug = false, int32_t bound = 10000,
                                       std::string game = "rollhop", std::string version = Version) {
    // The endpoint's own path is replaced by the collector's absolute paths.
    processor = std::make_shared<EventProcessor>(game, version, server.Url("/base/"), webClient, batchSize,
                                                 DelaySec, debug, bound);
    return processor;
  }

  static EventData Event(int index) {
    return EventData("load_level", {Parameter("level", "L" + std::to_string(index)), Parameter("level_idx", index)},
                     1.25f);
  }
  void Queue(int from, int count) {
    for (int i = from; i < from + count; ++i) processor->QueueEvent(Event(i));
  }

  /// Frames of 0.05 virtual seconds until done holds; false after `realSeconds`.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 15) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine().Step(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  /// Virtual seconds of frames, each with a little real time for the network.
  void Play(double virtualSeconds) {
    for (double t = 0; t < virtualSeconds; t += 0.05) {
      engine().Step(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::vector<Seen> Requests(const std::string& pathPrefix = "") {
    std::lock_guard lock(mutex);
    std::vector<Seen> out;
    for (const auto& s : seen)
      if (s.path.starts_with(pathPrefix)) out.push_back(s);
    return out;
  }
  size_t Count(const std::string& pathPrefix) { return Requests(pathPrefix).size(); }

  /// The level_idx of every event of every post to /event, in order, one list a post.
  std::vector<std::vector<int>> Posted() {
    std::vector<std::vector<int>> out;
    for (const auto& s : Requests("/event")) {
      std::vector<int> batch;
      for (const auto& e : platform::ParseJson(s.body, "event post")) batch.push_back(e["params"][1]["value"].get<int>());
      out.push_back(batch);
    }
    return out;
  }

  void SetUp(bool isUp) {
    std::lock_guard lock(mutex);
    up = isUp;
  }
  /// Answers for the next event posts; GoDown answers 503 and takes the server down with it.
  static constexpr int GoDown = -1;
  void AnswerEvents(std::deque<int> statuses) {
    std::lock_guard lock(mutex);
    eventAnswers = std::move(statuses);
  }
  void AnswerSessions(int status) {
    std::lock_guard lock(mutex);
    sessionStatus = status;
  }

  std::mutex mutex;
  std::vector<Seen> seen;
  bool up = true;
  int sessionStatus = 200;
  int tokensGiven = 0;
  std::deque<int> eventAnswers;
  std::deque<int> healthAnswers;  // statuses for the next health checks
  std::deque<std::string> tokenAnswers;  // bodies for the next session answers
  std::atomic<double> sessionLatency{0};  // real seconds each session answer is held back

  std::shared_ptr<IWebClient> webClient = std::make_shared<PlatformWebClient>();
  std::shared_ptr<EventProcessor> processor;
  testing_support::LoopbackHttpServer server;

 private:
  void Record(const httplib::Request& req) {
    seen.push_back({req.method, req.path, req.target, req.body, req.headers});
  }
  void Routes(httplib::Server& s) {
    // Every request is seen, also one whose path no route takes; httplib reads a body only
    // after this, so posts of events are seen by their route.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mutex);
      if (req.path != "/event") Record(req);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Post(R"(/session/([^/]+)/([^/]+))", [this](const httplib::Request&, httplib::Response& res) {
      if (sessionLatency > 0) server.WaitForStop(sessionLatency);
      std::lock_guard lock(mutex);
      res.status = sessionStatus;
      // Member case and an unknown member, both of which the reader must take.
      if (res.status == 200 && !tokenAnswers.empty()) {
        res.set_content(tokenAnswers.front(), "application/json");
        tokenAnswers.pop_front();
      } else if (res.status == 200) {
        res.set_content(R"({"Token":"tok-)" + std::to_string(++tokensGiven) + R"(","ttl":60})", "application/json");
      }
    });
    s.Get("/actuator/health", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      if (!healthAnswers.empty()) {
        res.status = healthAnswers.front();
        healthAnswers.pop_front();
      } else if (!up) res.status = 503;
      else res.set_content(R"({"status":"UP"})", "application/json");
    });
    s.Post("/event", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      Record(req);
      int status = up ? 200 : 503;
      if (up && !eventAnswers.empty()) {
        status = eventAnswers.front();
        eventAnswers.pop_front();
      }
      if (status == GoDown) {
        up = false;
        status = 503;
      }
      res.status = status;
      res.set_content(R"({"accepted":true})", "application/json");
    });
  }
};

}  // namespace analytics_test
