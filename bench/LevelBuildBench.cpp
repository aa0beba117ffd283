#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "BenchWorld.h"
#include "ThreadClock.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelBlocks.h"
#include "game/progress/LevelImporter.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/tilemap/Tilemap.h"

namespace {

using bench::GeneratedLevel;
using bench::ThreadSeconds;
using bench::World;

// Importing the map and building it into the level scene, as a level load does.
void BM_LevelImportAndBuild(benchmark::State& state) {
  World world;
  std::string text = GeneratedLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    world.FreshScene();
    state.ResumeTiming();
    game::ImportedLevel level = game::LevelImporter::Import(text, "bench.tmj", "bench", *game::LevelObjectKinds::Default());
    platform::Templates::Define("levels/bench", level.templateDocument);
    world.Build("levels/bench");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LevelImportAndBuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Building alone: the template copied into the scene, every block painted into the tilemap.
void BM_LevelBuild(benchmark::State& state) {
  World world;
  game::ImportedLevel level = game::LevelImporter::Import(GeneratedLevel(static_cast<int>(state.range(0))), "bench.tmj",
                                                          "bench", *game::LevelObjectKinds::Default());
  platform::Templates::Define("levels/bench", level.templateDocument);
  for (auto _ : state) {
    state.PauseTiming();
    world.FreshScene();
    state.ResumeTiming();
    world.Build("levels/bench");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LevelBuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A restart: the built level torn down with its scene, then built again from the same template.
void BM_LevelRestart(benchmark::State& state) {
  World world;
  game::ImportedLevel level = game::LevelImporter::Import(GeneratedLevel(static_cast<int>(state.range(0))), "bench.tmj",
                                                          "bench", *game::LevelObjectKinds::Default());
  platform::Templates::Define("levels/bench", level.templateDocument);
  world.FreshScene();
  world.Build("levels/bench");
  for (auto _ : state) {
    world.FreshScene();
    world.Build("levels/bench");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LevelRestart)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The target's ratios, side by side: ten levels of 1,000 blocks and one of 10,000 built and
// torn down in turn (the same work on each side), timed on this thread's clock. A restart is
// a teardown and a build; a restart in one frame (a scene load) builds the new level while
// the old one is dead but not yet freed.
void BM_TenThousandOverThousandBlocks(benchmark::State& state) {
  World world;
  const int sizes[] = {1000, 10000};
  const int repeats[] = {10, 1};
  // Ten documents of 1,000 blocks, each read once a round as the 10,000 one is: rebuilding one
  // document ten times would find it in the cache from the second time on.
  for (int k = 0; k < 2; ++k) {
    for (int r = 0; r < repeats[k]; ++r) {
      game::ImportedLevel level = game::LevelImporter::Import(GeneratedLevel(sizes[k]), "bench.tmj", "bench",
                                                              *game::LevelObjectKinds::Default());
      platform::Templates::Define(fmt::format("levels/bench{}_{}", sizes[k], r), level.templateDocument);
    }
  }
  double build[2] = {}, teardown[2] = {}, inFrame[2] = {};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      for (int r = 0; r < repeats[k]; ++r) {
        const std::string name = fmt::format("levels/bench{}_{}", sizes[k], r);
        world.FreshScene();
        double t0 = ThreadSeconds();
        world.Build(name);
        double t1 = ThreadSeconds();
        world.FreshScene();
        double t2 = ThreadSeconds();
        world.Build(name);
        double t3 = ThreadSeconds();
        world.ReplacedScene();
        world.Build(name);
        double t4 = ThreadSeconds();
        build[k] += (t1 - t0) / repeats[k];
        teardown[k] += (t2 - t1) / repeats[k];
        inFrame[k] += (t4 - t3) / repeats[k];
      }
    }
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["build_1k_ms"] = build[0] / runs * 1e3;
  state.counters["teardown_1k_ms"] = teardown[0] / runs * 1e3;
  state.counters["build_ratio"] = build[1] / build[0];
  state.counters["teardown_ratio"] = teardown[1] / teardown[0];
  state.counters["restart_ratio"] = (build[1] + teardown[1]) / (build[0] + teardown[0]);
  state.counters["restart_in_frame_ratio"] = inFrame[1] / inFrame[0];
}
BENCHMARK(BM_TenThousandOverThousandBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
