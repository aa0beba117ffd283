#include <benchmark/benchmark.h>

#include <algorithm>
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

// Documents of `blocks` blocks named prefix + blocks + "_" + r, for r below count.
void DefineLevels(const char* prefix, int blocks, int count) {
  for (int r = 0; r < count; ++r) {
    game::ImportedLevel level = game::LevelImporter::Import(GeneratedLevel(blocks), "bench.tmj", "bench",
                                                            *game::LevelObjectKinds::Default());
    platform::Templates::Define(fmt::format("{}{}_{}", prefix, blocks, r), level.templateDocument);
  }
}

// A level built into a fresh scene, then torn down: the seconds of each, on this thread's clock.
struct BuildAndTeardown {
  double build, teardown;
};
BuildAndTeardown TimeBuildAndTeardown(World& world, const std::string& name) {
  world.FreshScene();
  double t0 = ThreadSeconds();
  world.Build(name);
  double t1 = ThreadSeconds();
  world.FreshScene();
  double t2 = ThreadSeconds();
  return {t1 - t0, t2 - t1};
}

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
  for (int k = 0; k < 2; ++k) DefineLevels("levels/bench", sizes[k], repeats[k]);
  double build[2] = {}, teardown[2] = {}, inFrame[2] = {};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      for (int r = 0; r < repeats[k]; ++r) {
        const std::string name = fmt::format("levels/bench{}_{}", sizes[k], r);
        BuildAndTeardown t = TimeBuildAndTeardown(world, name);
        world.Build(name);
        double t3 = ThreadSeconds();
        world.ReplacedScene();
        world.Build(name);
        double t4 = ThreadSeconds();
        build[k] += t.build / repeats[k];
        teardown[k] += t.teardown / repeats[k];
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

// Cost per block by the level's size, each size over 20,000 blocks in all (levels built and
// torn down in turn, each document read once a round): flat where the work is linear, and a
// step where the level's memory outgrows a cache.
void BM_CostPerBlock(benchmark::State& state) {
  World world;
  const int blocks = static_cast<int>(state.range(0));
  const int documents = std::max(1, 20000 / blocks);
  DefineLevels("levels/per", blocks, documents);
  double build = 0, teardown = 0;
  for (auto _ : state) {
    for (int r = 0; r < documents; ++r) {
      BuildAndTeardown t = TimeBuildAndTeardown(world, fmt::format("levels/per{}_{}", blocks, r));
      build += t.build;
      teardown += t.teardown;
    }
  }
  double built = static_cast<double>(state.iterations()) * documents * blocks;
  state.counters["build_us_per_block"] = build / built * 1e6;
  state.counters["teardown_ns_per_block"] = teardown / built * 1e9;
}
BENCHMARK(BM_CostPerBlock)
    ->Arg(250)->Arg(1000)->Arg(4000)->Arg(10000)->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
