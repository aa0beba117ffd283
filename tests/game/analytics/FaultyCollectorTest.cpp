#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/analytics/EventProcessor.h"
#include "platform/core/Log.h"
#include "platform/json/Json.h"
#include "platform/web/WebRequest.h"
#include "support/EngineFixture.h"
#include "FaultyCollector.h"

namespace {

using namespace analytics_test;
using namespace game::analytics;
using Fault = FaultyCollector::Fault;
using platform::LogLevel;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Counts the exchanges the processor starts, those that never reach a listener included.
class CountingClient : public IWebClient {
 public:
  explicit CountingClient(std::shared_ptr<IWebClient> inner) : m_Inner(std::move(inner)) {}
  platform::Task<platform::Json> GetJson(const Uri& uri, const HeaderMap& headers) override {
    ++started;
    return m_Inner->GetJson(uri, headers);
  }
  platform::Task<platform::Json> PostJson(const Uri& uri, const HeaderMap& headers) override {
    ++started;
    return m_Inner->PostJson(uri, headers);
  }
  platform::Task<void> PostJson(const Uri& uri, const HeaderMap& headers, std::string body) override {
    ++started;
    return m_Inner->PostJson(uri, headers, std::move(body));
  }
  std::atomic<int> started{0};

 private:
  std::shared_ptr<IWebClient> m_Inner;
};

struct Misbehaviour {
  const char* name;
  Fault fault;
  std::vector<std::string> paths;  // none: every path
  const char* logged;              // what the one log line of the outage says
};

void PrintTo(const Misbehaviour& m, std::ostream* os) { *os << m.name; }

const Misbehaviour Misbehaviours[] = {
    {"Refused", Fault::Refuse, {}, "Couldn't connect to server"},
    {"NeverAnswers", Fault::Silent, {}, "Timeout was reached"},
    {"TricklesByteByByte", Fault::Trickle, {}, "Timeout was reached"},
    {"ResetsTheSessionAnswer", Fault::ResetMidBody, {"/session"}, "Connection reset by peer"},
    {"ResetsTheHealthAnswer", Fault::ResetMidBody, {"/actuator"}, "Connection reset by peer"},
    {"ResetsTheEventAnswer", Fault::ResetMidBody, {"/event"}, "Connection reset by peer"},
    {"Answers500", Fault::Status500, {}, "500 Internal Server Error"},
    {"Answers503", Fault::Status503, {}, "503 Service Unavailable"},
    {"Answers500ToEventsWhileUp", Fault::Status500, {"/event"}, "500 Internal Server Error"},
    {"MalformedSessionAnswer", Fault::MalformedJson, {"/session"}, "malformed JSON"},
    {"MalformedHealthAnswer", Fault::MalformedJson, {"/actuator"}, "malformed JSON"},
    {"HugeSessionAnswer", Fault::HugeBody, {"/session"}, "the response is larger than 8388608 bytes"},
    {"HugeHealthAnswer", Fault::HugeBody, {"/actuator"}, "the response is larger than 8388608 bytes"},
    {"RefusesEveryTokenForEvents", Fault::Unauthorized, {"/event"}, "refuses"},
    {"RefusesEveryToken", Fault::Unauthorized, {"/actuator", "/event"}, "refuses"},
};

/// A processor aimed at a collector that misbehaves, driven by frames paced as a game paces
/// them: each steps the real time since the last, so the processor's delays and the web
/// layer's time limits run on the same clock.
class FaultyCollectorTest : public testing_support::EngineFixture, public ::testing::WithParamInterface<Misbehaviour> {
 protected:
  static constexpr double DelaySec = 1;
  static constexpr double FaultSeconds = 3;
  static constexpr double StallSeconds = 0.1;  // only a frame that blocks comes near it

  FaultyCollectorTest() { platform::WebRequests::SetOffline(false); }
  ~FaultyCollectorTest() override {
    if (processor) processor->StopDaemon();
    engine().Step(0.0);
  }

  bool RunFor(double realSeconds, const std::function<bool()>& done = [] { return false; }) {
    auto start = Clock::now();
    auto last = start;
    while (!done()) {
      if (Since(start) > realSeconds) return false;
      auto now = Clock::now();
      double frame = std::chrono::duration<double>(now - last).count();
      last = now;
      engine().Step(frame);
      worstStep = std::max(worstStep, Since(now));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  void Queue(int from, int count) {
    for (int i = from; i < from + count; ++i)
      processor->QueueEvent(EventData("load_level", {Parameter("level_idx", i)}, 0.5f));
  }

  /// The events of the posts the collector took, in the order it took them.
  std::vector<int> Delivered() {
    std::vector<int> out;
    for (const auto& r : collector.Requests())
      if (r.path == "/event" && r.answered)
        for (const auto& e : platform::ParseJson(r.body, "event post")) out.push_back(e["params"][0]["value"].get<int>());
    return out;
  }

  size_t FailuresLogged() {
    return log.Messages(LogLevel::Exception).size() + log.Messages(LogLevel::Error).size();
  }

  FaultyCollector collector;
  // Limits far below the web layer's own, so that a peer that stalls costs the test little.
  std::shared_ptr<CountingClient> client =
      std::make_shared<CountingClient>(std::make_shared<PlatformWebClient>(0.5, 1.0));
  std::shared_ptr<EventProcessor> processor;
  double worstStep = 0;
};

TEST_P(FaultyCollectorTest, FramesRunOnRequestsStayPacedAndTheQueueArrivesInOrderOnceItIsHealthy) {
  const Misbehaviour& c = GetParam();
  collector.SetFault(c.fault, c.paths);
  processor = std::make_shared<EventProcessor>("rollhop", "1.2.0", collector.Url("/"), client, 3, DelaySec, false);
  Queue(0, 5);
  processor->StartDaemon();
  RunFor(FaultSeconds / 2);
  Queue(5, 2);
  RunFor(FaultSeconds / 2);

  // Each delay lets a cycle through: a check, a post, a check after it, a token at most.
  const int mostPerCycle = 4;
  EXPECT_LE(client->started, mostPerCycle * static_cast<int>(FaultSeconds / DelaySec + 1));
  EXPECT_GE(client->started, 1);
  EXPECT_TRUE(Delivered().empty());

  auto failures = log.Messages(LogLevel::Exception);
  for (const auto& e : log.Messages(LogLevel::Error)) failures.push_back(e);
  ASSERT_EQ(failures.size(), 1u) << "one line an outage, not one a cycle or a frame";
  EXPECT_NE(failures[0].find(c.logged), std::string::npos) << failures[0];

  collector.SetFault(Fault::None);
  ASSERT_TRUE(RunFor(10, [&] { return Delivered().size() == 7; })) << Delivered().size();
  EXPECT_EQ(Delivered(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(processor->QueuedEvents(), 0u);
  EXPECT_EQ(processor->DroppedEvents(), 0u);

  processor->StopDaemon();
  ASSERT_TRUE(RunFor(5, [&] { return processor->Daemon().IsDone() && platform::WebRequests::InFlight() == 0; }));
  EXPECT_LT(worstStep, StallSeconds);
}

INSTANTIATE_TEST_SUITE_P(Misbehaviours, FaultyCollectorTest, ::testing::ValuesIn(Misbehaviours),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
