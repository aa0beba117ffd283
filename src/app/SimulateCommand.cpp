#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/LevelHarness.h"
#include "app/Subcommand.h"
#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroHit2dCollision.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/lava/LavaLift.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/LevelImporter.h"
#include "game/progress/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/StateMachine.h"
#include "platform/physics/Collider2D.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;
using namespace game::components;

constexpr int PathEverySteps = 5;  // 0.1 s at the default physics step

// Rounded for the report: the run itself is exact and repeatable, the report stays readable.
double Round(double v) { return std::round(v * 10000.0) / 10000.0; }

// One member per line, each value on its line: the path stays one line however long.
std::string Print(const Json& report) {
  std::string out = "{\n";
  size_t i = 0;
  for (const auto& [key, value] : report.items())
    out += fmt::format("  {}: {}{}\n", Json(key).dump(), value.dump(), ++i < report.size() ? "," : "");
  return out + "}\n";
}

// The hazard the hero touches now, for naming a hit.
std::string HazardTouching(platform::Collider2D& hero) {
  platform::Bounds h = hero.WorldBounds();
  for (auto* hazard : platform::Engine::Current().FindObjectsOfType<HeroHit2dCollision>()) {
    for (auto* c : hazard->GetObject().GetComponents<platform::Collider2D>()) {
      platform::Bounds b = c->WorldBounds();
      platform::Vector3 d = b.center - h.center, e = b.extents + h.extents;
      if (std::fabs(d.x) <= e.x && std::fabs(d.y) <= e.y) return hazard->GetObject().Path();
    }
  }
  return "unknown";
}

// `rollhop simulate LEVEL --taps T,...`: plays a level headless with taps at the given game
// seconds and reports what happened as JSON. The same input gives the same report.
class SimulateCommand : public Subcommand {
 public:
  const char* Name() const override { return "simulate"; }
  const char* Description() const override {
    return "play a level (a catalogue level, a name from data/levels, or a .tmj file) headless with taps; print a JSON report";
  }

  void Configure(CLI::App& command) override {
    command.add_option("level", m_Level, "catalogue level name, map name (data/levels/NAME.tmj) or .tmj path")->required();
    command.add_option("--taps", m_Taps, "game seconds of the taps, comma-separated (e.g. 0.5,1.2)");
    command.add_option("--mode", m_Mode, "the block groups to build: regular, rewarded or hard")
        ->check(CLI::IsMember({"regular", "rewarded", "hard"}));
    command.add_option("--max-seconds", m_MaxSeconds, "game seconds after which the run stops (1 to 3600)")
        ->check(CLI::Range(1.0, 3600.0));
  }

  int Run(const CommonOptions& options) override {
    std::vector<double> taps;
    try {
      taps = ParseTaps(m_Taps);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    auto engine = MakeToolEngine(options);
    int listener = platform::EventBus::Register(platform::EventHooks::Custom,
                                                [this](const platform::GraphEvent& e) { m_Events.push_back(e.name); });
    int code = 0;
    try {
      std::cout << Print(Simulate(*engine, taps));
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      code = 1;
    }
    platform::EventBus::Unregister(platform::EventHooks::Custom, listener);
    return code;
  }

 private:
  Json Simulate(platform::Engine& engine, const std::vector<double>& taps) {
    BuildLevelScene(engine, m_Level, ParseMode(m_Mode));
    auto& hero = HeroPhysics::Instance();
    auto* heroCollider = hero.GetObject().GetComponent<platform::Collider2D>();
    StartPlaying(engine);
    engine.Step(0);  // starts run (the hero's start becomes its checkpoint) before the first step

    const double dt = engine.FixedDeltaTime();
    const auto maxSteps = static_cast<int64_t>(std::llround(m_MaxSeconds / dt));
    Json path = Json::array(), checkpoints = Json::array(), hit = nullptr;
    platform::Vector2 checkpoint = HeroCheckpoint::Instance().SpawnPosition();
    bool reachedExit = false;
    size_t nextTap = 0;
    int64_t step = 0;
    auto sample = [&] {
      platform::Vector2 p = hero.Position();
      path.push_back({Round(step * dt), Round(p.x), Round(p.y)});
    };
    sample();
    while (step < maxSteps && !reachedExit && hit.is_null()) {
      // A tap acts on the next physics step, as the player's does.
      while (nextTap < taps.size() && taps[nextTap] <= step * dt + 1e-9) {
        HeroJump::Instance().OnPlayerInput();
        ++nextTap;
      }
      m_Events.clear();
      uint64_t before = engine.FixedStepCount();
      engine.Step(dt);
      step += static_cast<int64_t>(engine.FixedStepCount() - before);
      double now = step * dt;
      for (const std::string& e : m_Events) {
        if (e == "OnReachExit") reachedExit = true;
        if (e == "OnHeroHit" && hit.is_null()) hit = {{"time", Round(now)}, {"object", HazardTouching(*heroCollider)}};
      }
      platform::Vector2 stored = HeroCheckpoint::Instance().SpawnPosition();
      if (stored != checkpoint) {
        checkpoint = stored;
        checkpoints.push_back({{"time", Round(now)}, {"position", {Round(stored.x), Round(stored.y)}}});
      }
      if (step % PathEverySteps == 0) sample();
    }
    return {{"level", m_Level},
            {"mode", m_Mode},
            {"taps", taps},
            {"reachedExit", reachedExit},
            {"time", Round(step * dt)},
            {"hit", hit},
            {"checkpoints", checkpoints},
            {"path", path}};
  }

  std::string m_Level;
  std::string m_Taps;
  std::string m_Mode = "regular";
  double m_MaxSeconds = 60;
  std::vector<std::string> m_Events;
};

const bool registered = RegisterSubcommand(std::make_unique<SimulateCommand>());

}  // namespace
}  // namespace app
