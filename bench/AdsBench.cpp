#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "game/ads/AdMob.h"
#include "game/flow/StateGraphManager.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "platform/ads/Ads.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/StateMachine.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The ad service with no network: every load fails and is retried for ever, about every
// 100 ms (rewarded) and 200 ms (interstitial) plus the load. One iteration is one minute of
// the game at 60 frames a second; the figure is the CPU that minute of retrying costs.
void BM_LoadRetriesWithoutNetwork(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  auto provider = std::make_unique<platform::ads::ScriptedAdsProvider>();
  auto* ads = provider.get();
  ads->SetDefault(platform::ads::AdKind::Interstitial, platform::ads::ScriptedLoad::NoFill());
  ads->SetDefault(platform::ads::AdKind::Rewarded, platform::ads::ScriptedLoad::NoFill());
  auto previous = platform::ads::AdsProvider::SetCurrent(std::move(provider));
  auto& game = platform::SceneObject::Create("Game");
  game.AddComponent<game::components::GameStatus>();
  game.AddComponent<game::components::GameTimer>();
  game.AddComponent<game::components::AdMob>();
  double spent = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    for (int frame = 0; frame < 60 * 60; ++frame) engine.Step(1.0 / 60);
    spent += CpuSeconds() - start;
  }
  state.counters["cpu_ms_per_minute"] = spent * 1000 / static_cast<double>(state.iterations());
  state.counters["loads_per_minute"] = static_cast<double>(ads->Loads().size()) / static_cast<double>(state.iterations());
  platform::ads::AdsProvider::SetCurrent(std::move(previous));
}
BENCHMARK(BM_LoadRetriesWithoutNetwork)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same minute with no ad service at all, to set the figure above against.
void BM_MinuteWithoutAds(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  auto& game = platform::SceneObject::Create("Game");
  game.AddComponent<game::components::GameStatus>();
  game.AddComponent<game::components::GameTimer>();
  for (auto _ : state)
    for (int frame = 0; frame < 60 * 60; ++frame) engine.Step(1.0 / 60);
}
BENCHMARK(BM_MinuteWithoutAds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
