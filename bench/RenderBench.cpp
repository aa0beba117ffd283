#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "app/FlowSession.h"
#include "app/LevelHarness.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/LevelImporter.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/SceneRenderer.h"
#include "platform/tilemap/TilemapRenderer.h"
#include "platform/ui/Canvas.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"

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

// The sample level with slopes and a push zone, reached as a player does (the menu, a tap):
// long enough for the hero to run at speed, and no tutorial panel over it.
std::unique_ptr<platform::Engine> EngineInPlay() {
  auto engine = app::MakeHeadlessEngine(bench::DataDir());
  app::FlowSession session(*engine);
  session.OpenMenu(app::ChooseLevel("level02"), game::GameMode::Regular);
  session.StartLevel();
  return engine;
}

// One whole frame of a real level (backdrop, terrain, zones, hero) at 1280x720, software.
void BM_FrameOfLevel(benchmark::State& state) {
  auto started = EngineInPlay();
  platform::Engine& engine = *started;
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
}
BENCHMARK(BM_FrameOfLevel)->Unit(benchmark::kMillisecond);

// A HUD's worth of text at 1280x720, software: 40 short labels and values in four sizes,
// one of them a number that changes every frame. The glyphs are warm before timing.
void BM_DrawHudText(benchmark::State& state) {
  auto graphics = platform::Graphics::Offscreen(1280, 720);
  struct Label {
    float x, y;
    std::string text;
    int points;
    bool bold;
  };
  std::vector<Label> labels;
  const char* names[] = {"Level", "Score", "Time", "Best", "Coins", "Deaths", "Jumps", "Checkpoint", "Speed", "Combo"};
  for (int i = 0; i < 10; ++i) {
    labels.push_back({20, 20.0f + i * 26, names[i], 16, false});
    labels.push_back({160, 20.0f + i * 26, std::to_string(1200 + i * 37), 16, true});
  }
  const char* prompts[] = {"Tap to jump", "Hold to float", "Paused", "Press Esc for the menu", "New record!",
                           "Checkpoint reached", "Level 02", "The Hills", "x 12", "3 / 5"};
  for (int i = 0; i < 10; ++i) labels.push_back({900, 40.0f + i * 30, prompts[i], 18, i % 2 == 0});
  for (int i = 0; i < 9; ++i) labels.push_back({300.0f + i * 90, 660, std::to_string(i * 111), 24, false});
  const float counterX = 560, counterY = 300;
  auto frame = [&](int counter) {
    for (const Label& l : labels) graphics->DrawText(l.x, l.y, l.text, platform::Color::White(), l.points, l.bold);
    graphics->DrawText(counterX, counterY, std::to_string(counter), {1, 0.9f, 0.3f, 1}, 32, true);
  };
  for (int i = 0; i < 10; ++i) frame(i * 1111111);  // every digit seen at every size
  const int64_t warm = graphics->GetTextStats().glyphUploads;
  int counter = 0;
  for (auto _ : state) frame(++counter);
  state.counters["texts"] = static_cast<double>(labels.size() + 1);
  state.counters["uploads"] = static_cast<double>(graphics->GetTextStats().glyphUploads - warm);
}
BENCHMARK(BM_DrawHudText)->Unit(benchmark::kMicrosecond);

// One frame of that level with its interface, reached as a player does (arg 0: in play with the
// HUD; arg 1: the level end screen while its numbers count up), the glyph cache warm; and the
// same frame with the interface's canvas off, so the difference is what the interface costs.
void BM_FrameWithInterface(benchmark::State& state) {
  auto started = EngineInPlay();
  platform::Engine& engine = *started;
  for (int i = 0; i < 50; ++i) engine.Step(0.02);
  if (state.range(0) == 1) {
    game::components::StateGraphManager::Instance().TriggerGraphEvent(game::StateGraphVariables::Events::OnReachExit);
    for (int i = 0; i < 70; ++i) engine.Step(0.02);  // the screen in, the count-ups under way
  }
  auto* canvas = engine.FindObjectOfType<platform::Canvas>();
  const bool withInterface = state.range(1) == 1;
  canvas->SetEnabled(withInterface);
  auto graphics = platform::Graphics::Offscreen(1280, 720);
  platform::SceneRenderer renderer(*graphics);
  renderer.Draw(engine);
  for (auto _ : state) renderer.Draw(engine);
}
BENCHMARK(BM_FrameWithInterface)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"levelEnd", "interface"})->Unit(benchmark::kMillisecond);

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
    for (const char* screen : {"levelEnd:0", "levelEnd:1"}) {
      auto off = m_Times.find(std::string("BM_FrameWithInterface/") + screen + "/interface:0");
      auto on = m_Times.find(std::string("BM_FrameWithInterface/") + screen + "/interface:1");
      if (off != m_Times.end() && on != m_Times.end())
        std::printf("the interface adds %.2f ms to a 1280x720 frame (%s; target < 1 ms)\n", (on->second - off->second),
                    screen[9] == '0' ? "HUD over play" : "level end screen counting");
    }
    if (auto hud = m_Times.find("BM_DrawHudText"); hud != m_Times.end())
      std::printf("HUD text, 40 texts at 1280x720: %.1f us a frame\n", hud->second);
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
