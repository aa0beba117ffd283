// The web layer's share of a frame: one WebRequests::Poll with no exchange under way, and with
// a hundred under way against a loopback server that holds every answer back.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/web/WebRequest.h"
#include "support/LoopbackHttpServer.h"

namespace {

void WebPoll(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  std::atomic<int> held{0};
  testing_support::LoopbackHttpServer* self = nullptr;
  testing_support::LoopbackHttpServer server(
      [&](httplib::Server& s) {
        s.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
          ++held;
          self->WaitForStop(120);
          res.set_content("late", "text/plain");
        });
      },
      static_cast<size_t>(count) + 8);
  self = &server;

  std::vector<std::shared_ptr<platform::WebRequest>> requests;
  for (int i = 0; i < count; ++i) {
    requests.push_back(platform::WebRequest::Get(server.Url("/held")));
    requests.back()->SetTimeouts(10, 120);
    (void)requests.back()->Send();
  }
  // Measured once every exchange has reached the server and waits for its answer.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (held.load() < count && std::chrono::steady_clock::now() < deadline) {
    platform::WebRequests::Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (held.load() < count) {
    state.SkipWithError("the requests did not all reach the server");
    return;
  }
  for (auto _ : state) platform::WebRequests::Poll();
  state.counters["in_flight"] = static_cast<double>(platform::WebRequests::InFlight());
  requests.clear();
}
BENCHMARK(WebPoll)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
