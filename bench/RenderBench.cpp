#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchWorld.h"
#include "app/LevelHarness.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/LevelImporter.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/SceneRenderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/tilemap/TilemapRenderer.h"

namespace {

// Drawing a generated level of N blocks at 1280x720 with the software renderer, the camera
// on the same two rows of blocks whatever N: the cost must follow what is on screen.
void BM_DrawLevel(benchmark::State& state) {
  bench::World world;
  world.FreshScene();
  world.engine.FindWithTag("MainTilemap")->AddComponent<platform::TilemapRenderer>();
  const int blocks = static_cast<int>(state.range(0));
  std::string text = bench::GeneratedLevel(blocks);
  game::ImportedLevel level = game::LevelImporter::Import(text, "bench.tmj", "bench", *game::LevelObjectKinds::Default());
  platform::Templates::Define("levels/bench", level.templateDocument);
  world.Build("levels/bench");
  auto& cameraObject = platform::SceneObject::Create("Camera");
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  camera.orthographicSize = 3;
  cameraObject.GetTransform().SetPosition({40, static_cast<float>(level.height) - 3, -10});
  auto graphics = platform::Graphics::Offscreen(1280, 720);
  platform::SceneRenderer renderer(*graphics);
  renderer.Draw(world.engine);  // the chunks in view are made once
  for (auto _ : state) renderer.Draw(world.engine);
  state.counters["triangles"] = static_cast<double>(renderer.LastStats().triangles);
}
BENCHMARK(BM_DrawLevel)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One whole frame of a real level (backdrop, terrain, zones, hero) at 1280x720, software.
void BM_FrameOfLevel(benchmark::State& state) {
  auto clock = std::make_unique<platform::VirtualClock>();
  platform::Engine engine(std::move(clock));
  app::RegisterGameComponents();
  engine.SetDataDir(bench::DataDir());
  auto previous = platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  app::BuildLevelScene(engine, "level02", game::GameMode::Regular);
  app::StartPlaying(engine);
  for (int i = 0; i < 100; ++i) engine.Step(0.02);
  if (auto* camera = platform::Camera::Main()) {
    platform::Vector3 hero = game::components::HeroPhysics::Instance().GetTransform().Position();
    camera->GetTransform().SetPosition({hero.x, hero.y, -10});
  }
  auto graphics = platform::Graphics::Offscreen(1280, 720);
  platform::SceneRenderer renderer(*graphics);
  renderer.Draw(engine);
  for (auto _ : state) renderer.Draw(engine);
  state.counters["triangles"] = static_cast<double>(renderer.LastStats().triangles);
  platform::Store::SetCurrent(std::move(previous));
}
BENCHMARK(BM_FrameOfLevel)->Unit(benchmark::kMillisecond);

// Prints the figure the target is stated in: 10,000 blocks against 100 in the same view.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) m_Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto small = m_Times.find("BM_DrawLevel/100"), large = m_Times.find("BM_DrawLevel/10000");
    if (small != m_Times.end() && large != m_Times.end() && small->second > 0)
      std::printf("drawing 10,000 blocks / 100 blocks, same view: %.3fx (target <= 1.1x)\n", large->second / small->second);
  }

 private:
  std::map<std::string, double> m_Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
