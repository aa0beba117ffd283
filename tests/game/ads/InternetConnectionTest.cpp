#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "game/ads/InternetConnection.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/web/WebRequest.h"
#include "support/EngineFixture.h"

namespace {

using game::components::InternetConnection;

// A page server on loopback whose answer each case sets, and the probe pointed at it.
class InternetConnectionTest : public testing_support::EngineFixture {
 protected:
  InternetConnectionTest() {
    platform::WebRequests::SetOffline(false);
    server.Get("/page", [this](const httplib::Request&, httplib::Response& res) {
      if (hang) {
        while (hang && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      res.status = status;
      res.set_content(body, "text/html");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    auto& o = platform::SceneObject::Create("Probe");
    o.SetActive(false);
    probe = &o.AddComponent<InternetConnection>();
    probe->probeAddress = "http://127.0.0.1:" + std::to_string(port) + "/page";
    probe->pageMarker = "Example Domain";
    probe->probeTimeout = 1;
    o.SetActive(true);
  }
  ~InternetConnectionTest() override {
    stopping = true;
    server.stop();
    thread.join();
    platform::WebRequests::SetOffline(true);
  }

  // Game seconds in steps; each step also gives the network a moment of real time.
  void Play(double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      engine().Step(0.02);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // Until the probe has answered (it is sent at 10 s of game time), at most `real` seconds.
  bool ProbeSettles(bool expected, double real = 5) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(real);
    while (std::chrono::steady_clock::now() < deadline) {
      engine().Step(0.0);
      if (probe->IsConnected() == expected && platform::WebRequests::InFlight() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> hang{false}, stopping{false};
  int status = 200;
  std::string body = "<html><h1>Example Domain</h1></html>";
  InternetConnection* probe;
};

TEST_F(InternetConnectionTest, ConnectedOnlyWhenThePageComesWithItsMarker) {
  struct Case {
    const char* what;
    int status;
    const char* body;
    bool connected;
  };
  const Case cases[] = {
      {"the page with its marker", 200, "<h1>Example Domain</h1>", true},
      {"a captive page without it", 200, "<h1>Please log in</h1>", false},
      {"a server error", 500, "Example Domain", false},
  };
  EXPECT_FALSE(probe->IsConnected());  // until the first probe, 10 s in
  Play(9.9);
  EXPECT_FALSE(probe->IsConnected());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status = c.status;
    body = c.body;
    Play(probe->IsConnected() ? 60.1 : 10.1);
    EXPECT_TRUE(ProbeSettles(c.connected));
  }
}

TEST_F(InternetConnectionTest, ARefusedOrSilentServerOrNoRouteIsNoConnection) {
  body = "Example Domain";
  Play(10.1);
  ASSERT_TRUE(ProbeSettles(true));
  // A server that never answers: the probe gives up, and frames go on meanwhile.
  hang = true;
  Play(60.1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ProbeSettles(false, 5));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
  hang = false;
  // Refused: nothing listens on the port any more.
  server.stop();
  Play(10.1);
  EXPECT_TRUE(ProbeSettles(false));
  // No route to the network: not even tried.
  engine().SetInternetReachability(platform::NetworkReachability::NotReachable);
  Play(10.1);
  EXPECT_FALSE(probe->IsConnected());
  EXPECT_EQ(platform::WebRequests::InFlight(), 0u);
}

}  // namespace
