#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "game/progress/LevelImporter.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/RegisterPhysicsComponents.h"

namespace {

// Blocks as colliders only, so that the whole import (reading, layout, the checked build of
// the template) runs against components that exist whatever else is registered.
constexpr const char* Kinds = R"({
  "map": {"components": []}, "layer": {"components": []},
  "kinds": {
    "Block": {"shape": "rectangle", "grid": true, "scaled": true, "block": true,
              "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}
  }})";

// A Tiled map of `blocks` blocks of 1 to 3 cells, in rows of 50, with properties-free objects
// as Tiled writes them.
std::string GeneratedLevel(int blocks) {
  const int perRow = 50, rows = (blocks + perRow - 1) / perRow;
  const int width = perRow * 4, height = rows * 2 + 2;
  std::string objects;
  for (int i = 0; i < blocks; ++i) {
    int w = 1 + i % 3, x = (i % perRow) * 4, y = (i / perRow) * 2;
    objects += fmt::format(R"({}{{"height":32,"id":{},"name":"","rotation":0,"type":"Block","visible":true,"width":{},"x":{},"y":{}}})",
                           i ? "," : "", i + 1, w * 32, x * 32, y * 32);
  }
  return fmt::format(R"({{"height":{},"infinite":false,"layers":[{{"draworder":"topdown","id":1,"name":"Blocks","objects":[{}],"opacity":1,"type":"objectgroup","visible":true,"x":0,"y":0}}],"orientation":"orthogonal","tileheight":32,"tilewidth":32,"type":"map","width":{}}})",
                     height, objects, width);
}

void BM_LevelRead(benchmark::State& state) {
  auto kinds = game::LevelObjectKinds::Parse(Kinds, "bench-kinds.json");
  std::string text = GeneratedLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(game::LevelImporter::Read(text, "bench.tmj", "bench", *kinds));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LevelRead)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_LevelImport(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  platform::RegisterPhysicsComponents(platform::ComponentRegistry::Global());
  auto kinds = game::LevelObjectKinds::Parse(Kinds, "bench-kinds.json");
  std::string text = GeneratedLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::LevelImporter::Import(text, "bench.tmj", "bench", *kinds));
    engine.Step();  // frees the discarded objects, as a frame would
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LevelImport)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
BENCHMARK_MAIN();
