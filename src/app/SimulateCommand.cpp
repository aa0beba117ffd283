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

#include "app/FlowSession.h"
#include "app/LevelHarness.h"
#include "app/Options.h"
#include "app/Subcommand.h"
#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroHit2dCollision.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/presentation/ui/RatePanelController.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"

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

// `rollhop simulate LEVEL --taps T,...`: plays a level headless through the game's own flow
// (the menu, a tap, the level scene its game manager loads) with taps at the given seconds of
// play, declining every offer, and reports what happened as JSON. The same input gives the
// same report.
class SimulateCommand : public Subcommand {
 public:
  const char* Name() const override { return "simulate"; }
  const char* Description() const override {
    return "play a level (a catalogue level, a name from data/levels, or a .tmj file) headless with taps; print a JSON report";
  }

  void Configure(CLI::App& command) override {
    command.add_option("level", m_Level, "catalogue level (name, map name or number), map name (data/levels/NAME.tmj) or .tmj path")
        ->required();
    command.add_option("--taps", m_Taps, "seconds of play of the taps, comma-separated (e.g. 0.5,1.2)");
    command.add_option("--taps-file", m_TapsFile, "a file of taps: seconds of play separated by commas, spaces or lines");
    command.add_option("--mode", m_Mode, "the block groups to build: regular, rewarded or hard")
        ->check(CLI::IsMember({"regular", "rewarded", "hard"}));
    command.add_option("--until", m_Until, "exit: play on after hits until the exit (the default); hit: stop at the first hit")
        ->check(CLI::IsMember({"exit", "hit"}));
    command.add_option("--max-seconds", m_MaxSeconds, "seconds of play after which the run stops (1 to 3600)")
        ->check(NumberIn(1, 3600));
    command.add_option("--catalogue", m_Catalogue, "a catalogue file of its own (its maps beside it or in data/levels) instead of the game's");
  }

  int Run(const CommonOptions& options) override {
    std::vector<double> taps;
    try {
      taps = ReadTaps(m_Taps, m_TapsFile);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    auto engine = MakeToolEngine(options);
    try {
      std::cout << Print(Simulate(*engine, taps));
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
    return 0;
  }

 private:
  Json Simulate(platform::Engine& engine, const std::vector<double>& taps) {
    FlowSession session(engine);
    LevelChoice choice = ChooseLevel(m_Level, m_Catalogue);
    session.OpenMenu(choice, ParseMode(m_Mode));
    session.StartLevel();

    GameStatus& status = GameStatus::Instance();
    const double dt = engine.FixedDeltaTime();
    Json path = Json::array(), checkpoints = Json::array(), hits = Json::array();
    platform::Vector2 checkpoint = HeroCheckpoint::Instance().SpawnPosition();
    bool reachedExit = false;
    int respawns = 0;
    size_t nextTap = 0;
    int64_t lastSample = -PathEverySteps;
    // A flow that stops counting play (a state nobody leaves) ends the run too.
    const double clockLimit = session.Now() + m_MaxSeconds * 2 + 60;
    auto playSeconds = [&session] { return session.PlaySeconds(); };
    auto sample = [&] {
      auto step = static_cast<int64_t>(std::llround(playSeconds() / dt));
      if (step - lastSample < PathEverySteps) return;
      lastSample = step;
      platform::Vector2 p = HeroPhysics::Instance().Position();
      path.push_back({Round(step * dt), Round(p.x), Round(p.y)});
    };
    sample();
    while (!reachedExit && playSeconds() < m_MaxSeconds - 1e-9 && session.Now() < clockLimit) {
      if (m_Until == "hit" && !hits.empty()) break;
      session.DeclineWhatIsAsked();
      // A tap acts on the next physics step, as the player's does.
      while (nextTap < taps.size() && taps[nextTap] <= playSeconds() + 1e-9) {
        session.Tap();
        ++nextTap;
      }
      const size_t entered = session.Entered().size();
      session.Step();
      for (size_t i = entered; i < session.Entered().size(); ++i) respawns += session.Entered()[i].state == "SpawnFinish";
      for (const std::string& e : session.TakeEvents()) {
        if (e == "OnReachExit") reachedExit = true;
        if (e == "OnHeroHit") hits.push_back({{"time", Round(playSeconds())}, {"object", HeroHit2dCollision::LastHit()}});
      }
      if (!game::Singleton<HeroCheckpoint>::Instantiated()) break;
      platform::Vector2 stored = HeroCheckpoint::Instance().SpawnPosition();
      if (stored != checkpoint) {
        checkpoint = stored;
        checkpoints.push_back({{"time", Round(playSeconds())}, {"position", {Round(stored.x), Round(stored.y)}}});
      }
      sample();
    }
    const double time = playSeconds();
    const int deaths = status.DeathCount;
    Json levelTime = nullptr, score = nullptr, grade = nullptr;
    if (reachedExit) {
      // The level end counts up what it shows; the report takes the totals it counts to.
      if (!session.StepUntil([&session] { return session.State() == "LevelEndMenu"; }, 30))
        throw std::runtime_error(fmt::format("the level end did not finish: the game is in state '{}'", session.State()));
      const LevelEndController::Totals& counted = LevelEndController::Instance().Counted();
      if (counted.time) levelTime = Round(std::llround(*counted.time / dt) * dt);
      if (counted.score) {
        score = *counted.score;
        grade = RatePanelController::Instance().Grade(*counted.score);
      }
    }
    return {{"level", m_Level},
            {"mode", m_Mode},
            {"until", m_Until},
            {"taps", taps},
            {"reachedExit", reachedExit},
            {"time", Round(time)},
            {"hit", hits.empty() ? Json(nullptr) : hits[0]},
            {"hits", hits},
            {"deaths", deaths},
            {"respawns", respawns},
            {"levelTime", levelTime},
            {"score", score},
            {"grade", grade},
            {"checkpoints", checkpoints},
            {"path", path}};
  }

  std::string m_Level;
  std::string m_Taps, m_TapsFile;
  std::string m_Mode = "regular";
  std::string m_Until = "exit";
  std::string m_Catalogue;
  double m_MaxSeconds = 60;
};

const bool registered = RegisterSubcommand(std::make_unique<SimulateCommand>());

}  // namespace
}  // namespace app
