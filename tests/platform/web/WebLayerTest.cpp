#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "WebFixture.h"
#include "platform/web/CurlTransfers.h"

namespace web_test {
namespace {

using platform::Engine;
using platform::NetworkReachability;
using platform::WebRequest;
using platform::WebRequests;
using platform::WebResult;

constexpr double SlowPoll = 0.1;
constexpr const char* Ipv4Heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
constexpr const char* Ipv4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";

/// Route tables in files of the test's own, to be rewritten while the engine runs.
class RouteFiles {
 public:
  RouteFiles() : m_Dir(std::filesystem::temp_directory_path() / ("rollhop-routes-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_Dir);
    Write("");
  }
  ~RouteFiles() { std::filesystem::remove_all(m_Dir); }
  void Write(const std::string& ipv4Rows) {
    std::ofstream(m_Dir / "route") << Ipv4Heading << ipv4Rows;
    std::ofstream(m_Dir / "ipv6_route") << "";
  }
  platform::NetworkRoute Route() const { return {m_Dir / "route", m_Dir / "ipv6_route"}; }

 private:
  std::filesystem::path m_Dir;
};

class WebLayerTest : public WebFixture {};

TEST_F(WebLayerTest, OfflineEndsEveryExchangeWithoutTheNetworkAndReadsNotReachable) {
  RouteFiles routes;
  routes.Write(Ipv4Default);
  WebRequests::SetNetworkRoute(routes.Route());
  auto running = WebRequest::Get(Url("/slow"));
  (void)running->Send();
  ASSERT_TRUE(PollUntil([&] { return waiting.load() == 1; }).done);

  WebRequests::SetOffline(true);
  EXPECT_TRUE(WebRequests::IsOffline());
  EXPECT_EQ(engine().InternetReachability(), NetworkReachability::NotReachable);
  auto request = WebRequest::Get(Url("/hello"));
  auto task = request->Send();
  EXPECT_FALSE(request->IsDone());  // it ends at the next poll, as any exchange does
  EXPECT_EQ(WebRequests::InFlight(), 2u);
  WebRequests::Poll();
  for (auto* r : {running.get(), request.get()}) {
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Result(), WebResult::ConnectionError);
    EXPECT_EQ(r->Error(), "offline");
    EXPECT_EQ(r->ResponseCode(), 0);
  }
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(WebRequests::InFlight(), 0u);
  EXPECT_EQ(hits.load(), 1);  // only the exchange from before
  StepSeconds(6);             // the route is there, but offline wins
  EXPECT_EQ(engine().InternetReachability(), NetworkReachability::NotReachable);

  WebRequests::SetOffline(false);
  EXPECT_EQ(engine().InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  auto again = WebRequest::Get(Url("/hello"));
  ASSERT_TRUE(Run(*again));
  EXPECT_EQ(again->Result(), WebResult::Success);
}

TEST_F(WebLayerTest, ReachabilityFollowsTheRouteTableEveryFiveSeconds) {
  RouteFiles routes;
  routes.Write(Ipv4Default);
  WebRequests::SetNetworkRoute(routes.Route());
  engine().SetInternetReachability(NetworkReachability::NotReachable);
  WebRequests::Poll();  // joins the engine's frame
  engine().Step();
  EXPECT_EQ(engine().InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

  routes.Write("lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n");
  StepSeconds(4.8);
  EXPECT_EQ(engine().InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  StepSeconds(0.4);
  EXPECT_EQ(engine().InternetReachability(), NetworkReachability::NotReachable);

  routes.Write(Ipv4Default);
  StepSeconds(5.1);
  EXPECT_EQ(engine().InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(WebLayerTest, AbortEndsAnExchangeAtOnce) {
  auto request = WebRequest::Get(Url("/hang"));
  auto task = request->Send();
  ASSERT_TRUE(PollUntil([&] { return waiting.load() == 1; }).done);
  request->Abort();
  EXPECT_TRUE(request->IsDone());
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(request->Result(), WebResult::ConnectionError);
  EXPECT_EQ(request->Error(), "aborted");
  EXPECT_EQ(WebRequests::InFlight(), 0u);
  request->Abort();
  for (int i = 0; i < 5; ++i) WebRequests::Poll();
  EXPECT_EQ(request->Error(), "aborted");

  // Aborted while waiting to be told it is offline: the abort stands.
  WebRequests::SetOffline(true);
  auto queued = WebRequest::Get(Url("/hello"));
  (void)queued->Send();
  queued->Abort();
  WebRequests::Poll();
  EXPECT_EQ(queued->Error(), "aborted");
  EXPECT_EQ(WebRequests::InFlight(), 0u);

  // Finished exchanges keep their result.
  WebRequests::SetOffline(false);
  auto finished = WebRequest::Get(Url("/hello"));
  ASSERT_TRUE(Run(*finished));
  finished->Abort();
  EXPECT_EQ(finished->Result(), WebResult::Success);
}

TEST_F(WebLayerTest, DroppingARunningRequestTakesItOffAndFreesItsAwaiter) {
  auto request = WebRequest::Get(Url("/hang"));
  auto task = request->Send();
  bool resumed = false;
  auto awaiting = [](platform::Task<void> t, bool& flag) -> platform::Task<void> {
    co_await t;
    flag = true;
  }(task, resumed);
  ASSERT_TRUE(PollUntil([&] { return waiting.load() == 1; }).done);
  request.reset();
  EXPECT_EQ(WebRequests::InFlight(), 0u);
  EXPECT_TRUE(task.IsDone());
  PollUntil([] { return false; }, 0.05);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(awaiting.IsCompleted());
}

TEST_F(WebLayerTest, AHundredSlowExchangesNeverSlowAPoll) {
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 100; ++i) {
    requests.push_back(WebRequest::Get(Url("/slow")));
    (void)requests.back()->Send();
  }
  EXPECT_EQ(WebRequests::InFlight(), 100u);
  int peak = 0;
  Outcome outcome = PollUntil([&] {
    peak = std::max(peak, waiting.load());
    return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); });
  }, 60);
  ASSERT_TRUE(outcome.done);
  for (const auto& r : requests) {
    EXPECT_EQ(r->Result(), WebResult::Success) << r->Error();
    EXPECT_EQ(r->Text(), "slow");
  }
  EXPECT_GE(peak, 50);  // they were under way together, not one after another
  EXPECT_LT(outcome.worstPoll, SlowPoll);
  EXPECT_EQ(WebRequests::InFlight(), 0u);
}

TEST(WebLayerEngines, EveryNewEngineRunsTheWebLayerInItsFrames) {
  testing_support::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  });
  platform::Log::SetStderr(false);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto engine = std::make_unique<Engine>(std::make_unique<platform::VirtualClock>());
    auto request = WebRequest::Get(server.Url("/hello"));
    (void)request->Send();
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!request->IsDone() && Clock::now() < deadline) {
      engine->Step();  // no Poll of the test's own: the frame must do it
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(request->Result(), WebResult::Success) << request->Error();
  }
  platform::Log::SetStderr(true);
}

TEST(WebLayerUrls, OnlyThisMachinesAddressesAreLoopback) {
  struct Case {
    const char* url;
    bool loopback;
  } cases[] = {
      {"http://127.0.0.1:8080/x", true},        {"http://127.4.5.6/", true},
      {"http://localhost/", true},              {"http://LocalHost:1/", true},
      {"http://[::1]:80/", true},               {"https://user:pw@127.0.0.1/", true},
      {"127.0.0.1:99/path", true},              {"http://localhost.example.com/", false},
      {"http://127.0.0.1.example.com/", false}, {"http://example.com/?h=127.0.0.1", false},
      {"http://example.com#@127.0.0.1/", false}, {"http://10.0.0.1/", false},
      {"http://[::2]/", false},                 {"http://128.0.0.1/", false},
      {"", false},                              {"http://", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::CurlTransfers::IsLoopbackUrl(c.url), c.loopback) << c.url;
}

}  // namespace
}  // namespace web_test
