// A whole level played as `rollhop simulate` plays it: the menu, a tap, the level scene the
// game manager loads, play to the exit and the level end counted up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchWorld.h"
#include "app/FlowSession.h"
#include "game/progress/GameMode.h"
#include "game/progress/GameStatus.h"
#include "platform/core/Engine.h"
#include "platform/store/MemoryStore.h"
#include "platform/web/WebRequest.h"

namespace {

void BM_LevelThroughTheFlow(benchmark::State& state) {
  app::RegisterGameComponents();
  platform::WebRequests::SetOffline(true);
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    platform::Engine engine(std::make_unique<platform::VirtualClock>());
    engine.SetDataDir(bench::DataDir());
    auto previous = platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
    {
      app::FlowSession session(engine);
      session.OpenMenu(1, game::GameMode::Regular);
      session.StartLevel();
      session.Press("CloseTutorialButton");
      session.StepUntil([&] { return session.State() == "Play"; }, 5);
      session.StepUntil([] { return game::components::GameStatus::Instance().LevelTime() >= 3.2f - 1e-4f; }, 10);
      session.Tap();
      if (!session.StepUntil([&] { return session.State() == "LevelEndMenu"; }, 60)) state.SkipWithError("no level end");
      simulated += session.Now();
    }
    platform::Store::SetCurrent(std::move(previous));
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  // How many times faster than the player's own time the session runs.
  state.counters["x_real_time"] = simulated / wall;
  state.counters["game_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelThroughTheFlow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
