#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "BenchWorld.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelBlocks.h"
#include "game/progress/LevelImporter.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/tilemap/Tilemap.h"

namespace {

using bench::GeneratedLevel;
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

}  // namespace
BENCHMARK_MAIN();
