#include "app/LevelHarness.h"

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
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/StateMachine.h"

namespace app {

using namespace game::components;

std::vector<double> ParseTaps(const std::string& text) {
  std::vector<double> taps;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.find_first_not_of(" \t") == std::string::npos) continue;
    size_t used = 0;
    double t = 0;
    try {
      t = std::stod(item, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || item.find_first_not_of(" \t", used) != std::string::npos || !std::isfinite(t) || t < 0)
      throw std::invalid_argument(fmt::format("--taps: '{}' is not a time in seconds (0 or more)", item));
    taps.push_back(t);
  }
  std::sort(taps.begin(), taps.end());
  return taps;
}

game::GameMode ParseMode(const std::string& mode) {
  if (mode == "rewarded") return game::GameMode::Rewarded;
  if (mode == "hard") return game::GameMode::Hard;
  return game::GameMode::Regular;
}

namespace {

// A .tmj file is imported and placed by hand; a name is looked up in the catalogue first,
// then taken as a map of data/levels.
void Build(LevelManager& levels, const std::string& level) {
  bool isFile = level.size() > 4 && level.ends_with(".tmj");
  if (!isFile) {
    game::LevelCatalogue catalogue = game::LevelCatalogue::LoadDefault();
    levels.levels = catalogue.Levels();
    levels.tutorialLevels = catalogue.TutorialLevels();
    for (size_t i = 0; i < levels.levels.size(); ++i)
      if (levels.levels[i].level == level || levels.levels[i].name == level) {
        levels.BuildLevel(static_cast<int>(i) + 1);
        return;
      }
  }
  std::filesystem::path file = isFile ? std::filesystem::path(level) : game::LevelImporter::LevelFile(level);
  game::ImportedLevel imported = game::LevelImporter::ImportFile(file, *game::LevelObjectKinds::Default());
  std::string name = "levels/" + file.stem().string();
  platform::Templates::Define(name, imported.templateDocument);
  platform::Templates::Instantiate(name);
  levels.BuildLevel(0);  // the level in the scene is tiled where it stands
}

}  // namespace

void BuildLevelScene(platform::Engine& engine, const std::string& level, game::GameMode mode) {
  engine.LoadSceneNow("Level");
  auto& manager = platform::SceneObject::Create("GameManager");
  manager.AddComponent<GameTimer>();
  manager.AddComponent<GameStatus>().Mode = mode;
  manager.AddComponent<platform::StateMachine>();
  manager.AddComponent<StateGraphManager>();
  manager.AddComponent<SoundBank>();
  auto& levels = manager.AddComponent<LevelManager>();
  levels.cameraPrefab.name = "camera";
  Build(levels, level);
}

int CatalogueNumber(const std::string& level) {
  game::LevelCatalogue catalogue = game::LevelCatalogue::LoadDefault();
  const auto& levels = catalogue.Levels();
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].level == level || levels[i].name == level || std::to_string(i + 1) == level) return static_cast<int>(i) + 1;
  throw std::invalid_argument(fmt::format("'{}' is not a level of the catalogue (a name, a map name or 1 to {})", level,
                                          levels.size()));
}

void PlayThroughFlow(platform::Engine& engine, int number, game::GameMode mode, double maxSeconds, const std::string& until) {
  engine.LoadSceneNow("Menu");
  game::DataStorage::SetLevel(number);
  GameStatus::Instance().Mode = mode;
  const double step = engine.FixedDeltaTime();
  auto inPlay = [&until] {
    auto* bridge = StateGraphManager::InstanceOrNull();
    auto* machine = bridge ? bridge->StateMachineObject() : nullptr;
    if (!machine || platform::Engine::Current().ActiveScene().Name() != "Level") return false;
    const std::string state = machine->CurrentStateName();
    return state == until || (until == "Play" && state == "Tutorial");
  };
  engine.Step(step);
  engine.QueueTap({engine.GetClock().Now()});
  for (double t = 0; !inPlay(); t += step) {
    if (t > maxSeconds) throw std::runtime_error(fmt::format("level {} did not reach {} within {} s", number, until == "Play" ? "play" : until, maxSeconds));
    engine.Step(step);
  }
}

double SecondsOfPlay() { return GameTimer::Instance().GetSecondsInGame(); }

void StartPlaying(platform::Engine& engine) {
  // The level start sequence (its iris closed until played) goes, as at the start of play.
  game::Singleton<LevelStartTimeline>::Destroy();
  HeroPhysics::Instance().Enable(true);
  if (auto* lava = engine.FindObjectOfType<LavaLift>()) lava->enable = true;
  GameStatus::Instance().StartLevel();
}

}  // namespace app
