#include "game/progress/LevelManager.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/presentation/ui/UiController.h"
#include "game/progress/LevelBlocks.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/LevelImporter.h"
#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graph/VariableDeclarations.h"
#include "platform/render/Camera.h"
#include "platform/render/Palette.h"

namespace game::components {

void LevelManager::Describe(platform::Fields<LevelManager>& f) {
  f.Add("cameraPrefab", &LevelManager::cameraPrefab)
      .Add("levels", &LevelManager::levels)
      .Add("tutorialLevels", &LevelManager::tutorialLevels)
      .Add("catalogue", &LevelManager::catalogue);
}

LevelManager& LevelManager::Instance() { return Singleton<LevelManager>::Instance(); }

void LevelManager::Awake() {
  if (!Singleton<LevelManager>::Register(this, true)) return;
  if (catalogue.empty()) return;
  LevelCatalogue loaded =
      LevelCatalogue::Load(platform::Engine::Current().DataDir() / "levels" / (catalogue + ".json"));
  levels = loaded.Levels();
  tutorialLevels = loaded.TutorialLevels();
}

void LevelManager::BuildLevel(int level) {
  platform::Engine& engine = platform::Engine::Current();
  LevelBlocks* blocks = engine.FindObjectOfType<LevelBlocks>();
  if (blocks) {
    // A level placed into the scene by hand: the catalogue is not consulted.
    blocks->TileAll();
  } else {
    // Out-of-range numbers would read past the catalogue: refuse them by name.
    if (level < 1 || level > LevelCount())
      utils::Errors::Throw(fmt::format("Level {0} is outside the catalogue of {1} levels", level, LevelCount()));
    const LevelInfo& info = levels[static_cast<size_t>(level - 1)];
    // The copy comes first: a map that fails to import or copy leaves the facts of the level
    // built before, and no tutorial overlay of a level that is not there.
    blocks = &CopyLevel(info);
    blocks->TileAll();
    SetCurrentLevel(level - 1, info, blocks->HasRewardedBlocks(), InstantiateTutorial(info));
  }
  EnsureCamera();
  UseWorldPalette();
  StateGraphManager::Application().Set(StateGraphVariables::CurrentLevelName, blocks->GetObject().Name());
}

void LevelManager::UseWorldPalette() const {
  // A world without a palette, or with a broken one, still plays: in the colours' fallbacks.
  if (!platform::Palette::Exists(m_WorldName)) {
    platform::Palette::SetCurrent(nullptr);
    platform::Log::Info(fmt::format("No palette for world '{0}': drawn in fallback colours", m_WorldName));
    return;
  }
  try {
    platform::Palette::SetCurrent(platform::Palette::Get(m_WorldName));
  } catch (const std::exception& e) {
    platform::Palette::SetCurrent(nullptr);
    platform::Log::Error(fmt::format("World '{0}' drawn in fallback colours: {1}", m_WorldName, e.what()));
  }
}

namespace {

// The map file as it was when its template was made.
struct MapStamp {
  std::filesystem::file_time_type written;
  std::uintmax_t size = 0;
  bool operator==(const MapStamp&) const = default;
};

std::optional<MapStamp> StampOf(const std::filesystem::path& file) {
  std::error_code e1, e2;
  MapStamp stamp{std::filesystem::last_write_time(file, e1), std::filesystem::file_size(file, e2)};
  if (e1 || e2) return std::nullopt;
  return stamp;
}

// Every level scene load builds its level anew, but the map is imported once per run while
// its file stays as it was: the import costs more than the build.
std::string LevelTemplate(const std::string& level) {
  static std::map<std::string, MapStamp> imported;
  std::filesystem::path file = LevelImporter::LevelFile(level);
  std::string name = "levels/" + level;
  std::optional<MapStamp> stamp = StampOf(file);
  auto known = imported.find(file.string());
  if (stamp && known != imported.end() && known->second == *stamp && platform::Templates::Exists(name)) return name;
  name = LevelImporter::DefineLevelTemplate(level);
  if (stamp) imported[file.string()] = *stamp;
  return name;
}

}  // namespace

LevelBlocks& LevelManager::CopyLevel(const LevelInfo& info) {
  std::string templateName = LevelTemplate(info.level);
  platform::SceneObject& copy = platform::Templates::Instantiate(templateName);
  auto* blocks = copy.GetComponentInChildren<LevelBlocks>(true);
  if (!blocks) {
    platform::SceneObject::Destroy(copy);
    utils::Errors::Throw(fmt::format("Level template {0} has no LevelBlocks", templateName));
  }
  return *blocks;
}

void LevelManager::EnsureCamera() {
  if (platform::Engine::Current().FindObjectOfType<platform::Camera>()) return;
  if (!cameraPrefab) utils::Errors::Throw("The level scene has no camera and LevelManager has no cameraPrefab");
  platform::SceneObject& copy = cameraPrefab.Instantiate();
  auto* camera = copy.GetComponentInChildren<platform::Camera>(true);
  if (!camera) utils::Errors::Throw(fmt::format("Camera template {0} has no Camera", cameraPrefab.name));
  UiController::Instance().SetLevelCamera(*camera);
}

platform::SceneObject* LevelManager::InstantiateTutorial(const LevelInfo& info) {
  if (!info.tutorial) return nullptr;
  return &info.tutorial.Instantiate(UiController::Instance().Panels());
}

void LevelManager::SetCurrentLevel(int levelIndex, const LevelInfo& info, bool hasRewardedBlocks,
                                   platform::SceneObject* tutorial) {
  m_LevelIndex = levelIndex;
  m_AverageLevelTime = info.averageLevelTime;
  m_BestLevelTime = info.bestLevelTime;
  m_LevelName = info.name;
  m_WorldName = info.world;
  m_Tutorial = tutorial;
  m_HasRewardedBlocks = hasRewardedBlocks;
}

}  // namespace game::components
