/*
 * Sets up repeatable engine runs for the tools and turns their text arguments into taps, modes and
 * level numbers. MakeHeadlessEngine replaces process-wide state (random seed, store, web requests,
 * ads) as well as making the engine, so a later call resets these for everyone. PlayThroughFlow
 * then drives such an engine through the menu into a level, and SecondsOfPlay reads the game
 * timer.
 */
#include "app/LevelHarness.h"

#include "app/FlowSession.h"
#include "app/GameRegistry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/camera/LevelStartTimeline.h"
#include "game/level_objects/lava/LavaLift.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/DataStorage.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/LevelImporter.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/store/MemoryStore.h"
#include "platform/web/WebRequest.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/StateMachine.h"

namespace app {

using namespace game::components;

std::unique_ptr<platform::Engine> MakeHeadlessEngine(const std::filesystem::path& dataDir, uint64_t seed, bool realClock) {
  RegisterGameComponents();
  auto engine = realClock ? std::make_unique<platform::Engine>()
                          : std::make_unique<platform::Engine>(std::make_unique<platform::VirtualClock>());
  engine->SetDataDir(dataDir);
  platform::Random::Seed(seed);
  // A new store each time, so progress saved by an earlier run in this process is not carried
  // over.
  platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  // Tools are repeatable: no network, no ads.
  platform::WebRequests::SetOffline(true);
  platform::ads::AdsProvider::SetCurrent(nullptr);
  return engine;
}

std::vector<double> ParseTaps(const std::string& text) {
  std::vector<double> taps;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    // Blank items are skipped, so "0.5,,1.2" gives two taps and an empty list gives none.
    if (item.find_first_not_of(" \t") == std::string::npos) continue;
    size_t used = 0;
    double t = 0;
    try {
      t = std::stod(item, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // used is where stod stopped: "1.2s" stops at 3 and the leftover "s" is refused, while "1.2 "
    // passes. stod also accepts "nan" and "inf", hence the isfinite test.
    if (used == 0 || item.find_first_not_of(" \t", used) != std::string::npos || !std::isfinite(t) || t < 0)
      throw std::invalid_argument(fmt::format("--taps: '{}' is not a time in seconds (0 or more)", item));
    taps.push_back(t);
  }
  std::sort(taps.begin(), taps.end());
  return taps;
}

// Any name other than "rewarded" and "hard" gives Regular without an error, so callers must check
// the spelling themselves if it matters.
game::GameMode ParseMode(const std::string& mode) {
  if (mode == "rewarded") return game::GameMode::Rewarded;
  if (mode == "hard") return game::GameMode::Hard;
  return game::GameMode::Regular;
}

int CatalogueNumber(const std::string& level) {
  game::LevelCatalogue catalogue = game::LevelCatalogue::LoadDefault();
  if (std::optional<int> number = catalogue.Find(level)) return *number;
  throw std::invalid_argument(fmt::format("'{}' is not a level of the catalogue (a name, a map name or 1 to {})", level,
                                          catalogue.Levels().size()));
}

void PlayThroughFlow(platform::Engine& engine, int number, game::GameMode mode, double maxSeconds, const std::string& until) {
  FlowSession session(engine);
  session.OpenMenu(number, mode);
  // Reaching play is left to FlowSession::StartLevel; the steps below serve the other states.
  if (until == "Play") {
    session.StartLevel(maxSeconds);
    return;
  }
  session.Step();
  session.Tap();
  // The scene is tested along with the state, so a state of the same name in the menu scene does
  // not end the wait.
  if (!session.StepUntil([&] { return session.InScene("Level") && session.State() == until; }, maxSeconds))
    throw std::runtime_error(fmt::format("level {} did not reach {} within {} s", number, until, maxSeconds));
}

double SecondsOfPlay() { return GameTimer::Instance().GetSecondsInGame(); }

}  // namespace app
