#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/lava/LavaLift.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/graph/StateMachine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/SceneRenderer.h"

namespace {

namespace fs = std::filesystem;
using namespace game::components;

// The repository's data: $ROLLHOP_DATA_DIR, or data/ found upward from the program.
fs::path DataDir() {
  if (const char* dir = std::getenv("ROLLHOP_DATA_DIR")) return dir;
  for (fs::path at = fs::canonical("/proc/self/exe").parent_path(); !at.empty() && at != at.root_path(); at = at.parent_path())
    if (fs::exists(at / "data" / "levels" / "objects.json")) return at / "data";
  return "data";
}

// A catalogue level played to a moment, the camera on the hero, as `rollhop screenshot`
// shows it: level 2 at 9 s has zones, slopes, jump blocks and the charged ring on screen;
// level 3 at 5 s the rising lava under the floor.
class Level {
 public:
  Level(int number, int steps, std::vector<double> taps) : engine(std::make_unique<platform::VirtualClock>()) {
    app::RegisterGameComponents();
    engine.SetDataDir(DataDir());
    engine.LoadSceneNow("Level");
    auto& manager = platform::SceneObject::Create("GameManager");
    manager.AddComponent<GameTimer>();
    manager.AddComponent<GameStatus>();
    manager.AddComponent<platform::StateMachine>();
    manager.AddComponent<StateGraphManager>();
    manager.AddComponent<SoundBank>();
    auto& levels = manager.AddComponent<LevelManager>();
    levels.cameraPrefab.name = "camera";
    game::LevelCatalogue catalogue = game::LevelCatalogue::LoadDefault();
    levels.levels = catalogue.Levels();
    levels.BuildLevel(number);
    HeroPhysics::Instance().Enable(true);
    if (auto* lava = engine.FindObjectOfType<LavaLift>()) lava->enable = true;
    GameStatus::Instance().StartLevel();
    engine.Step(0);
    size_t next = 0;
    for (int step = 0; step < steps; ++step) {
      while (next < taps.size() && taps[next] <= step * 0.02 + 1e-9) {
        HeroJump::Instance().OnPlayerInput();
        ++next;
      }
      engine.Step(0.02);
    }
    platform::Vector3 hero = HeroPhysics::Instance().GetTransform().Position();
    auto* camera = platform::Camera::Main();
    camera->GetTransform().SetPosition({hero.x, hero.y, camera->GetTransform().Position().z});
  }

  platform::Engine engine;
};

// One frame of the game drawn by the software renderer into a picture in memory.
void Frame(benchmark::State& state, Level& level) {
  auto graphics = platform::Graphics::Offscreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  platform::SceneRenderer renderer(*graphics);
  renderer.Draw(level.engine);  // the tilemap's chunks are made once
  for (auto _ : state) renderer.Draw(level.engine);
  state.counters["triangles"] = static_cast<double>(renderer.LastStats().triangles);
}

void BM_Level2Frame(benchmark::State& state) {
  Level level(2, 450, {0.1, 2.2, 3.6, 4.2, 5.3});
  Frame(state, level);
}
BENCHMARK(BM_Level2Frame)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond);

void BM_Level3Frame(benchmark::State& state) {
  Level level(3, 250, {});
  Frame(state, level);
}
BENCHMARK(BM_Level3Frame)->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
