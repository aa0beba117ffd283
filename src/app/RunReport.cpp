#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "app/FlowSession.h"
#include "app/LevelHarness.h"
#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroHit2dCollision.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/presentation/ui/RatePanelController.h"
#include "game/progress/GameStatus.h"
#include "game/progress/RunRecorder.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"

namespace app {

using namespace game::components;

namespace {
constexpr int PathEverySteps = 5;  // 0.1 s at the default physics step
}

double RoundForReport(double v) { return std::round(v * 10000.0) / 10000.0; }

ReportJson SimulateLevel(platform::Engine& engine, const LevelChoice& choice, const RunSettings& settings,
                         const std::vector<double>& taps) {
  FlowSession session(engine);
  session.OpenMenu(choice, ParseMode(settings.mode));
  session.StartLevel();
  size_t nextTap = 0;
  ReportJson report = PlayAndReport(session, engine, settings, [&] {
    while (nextTap < taps.size() && taps[nextTap] <= session.PlaySeconds() + 1e-9) {
      session.Tap();
      ++nextTap;
    }
  });
  report["taps"] = taps;
  return report;
}

std::string PrintReport(const ReportJson& report) {
  std::string out = "{\n";
  size_t i = 0;
  for (const auto& [key, value] : report.items())
    out += fmt::format("  {}: {}{}\n", ReportJson(key).dump(), value.dump(), ++i < report.size() ? "," : "");
  return out + "}\n";
}

ReportJson PlayAndReport(FlowSession& session, platform::Engine& engine, const RunSettings& settings,
                         const std::function<void()>& beforeStep) {
  using Json = ReportJson;
  auto Round = RoundForReport;
  GameStatus& status = GameStatus::Instance();
  const double dt = engine.FixedDeltaTime();
  Json path = Json::array(), checkpoints = Json::array(), hits = Json::array();
  platform::Vector2 checkpoint = HeroCheckpoint::Instance().SpawnPosition();
  bool reachedExit = false;
  int respawns = 0;
  int64_t lastSample = -PathEverySteps;
  // A flow that stops counting play (a state nobody leaves) ends the run too.
  const double clockLimit = session.Now() + settings.maxSeconds * 2 + 60;
  auto playSeconds = [&session] { return session.PlaySeconds(); };
  auto stepsDone = [&settings] {
    RunRecorder* recorder = RunRecorder::Current();
    return settings.maxSteps && recorder && recorder->PlayStep() >= *settings.maxSteps;
  };
  auto sample = [&] {
    auto step = static_cast<int64_t>(std::llround(playSeconds() / dt));
    if (step - lastSample < PathEverySteps) return;
    lastSample = step;
    platform::Vector2 p = HeroPhysics::Instance().Position();
    path.push_back({Round(step * dt), Round(p.x), Round(p.y)});
  };
  sample();
  while (!reachedExit && playSeconds() < settings.maxSeconds - 1e-9 && !stepsDone() && session.Now() < clockLimit) {
    if (settings.until == "hit" && !hits.empty()) break;
    session.DeclineWhatIsAsked();
    beforeStep();
    const size_t entered = session.Entered().size();
    session.Step();
    // The exit counts when the game takes it: a hit in the same moment (lava at the exit)
    // wins, and the run goes on.
    for (size_t i = entered; i < session.Entered().size(); ++i) {
      respawns += session.Entered()[i].state == "SpawnFinish";
      reachedExit = reachedExit || session.Entered()[i].state == "ReachExit";
    }
    for (const std::string& e : session.TakeEvents()) {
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
  return {{"level", settings.level},
          {"mode", settings.mode},
          {"until", settings.until},
          {"taps", nullptr},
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

}  // namespace app
