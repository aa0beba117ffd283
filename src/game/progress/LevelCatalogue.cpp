#include "game/progress/LevelCatalogue.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/progress/LevelImporter.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/json/Json.h"
#include "platform/render/Palette.h"

namespace game {
namespace {

// Catalogue entries refer to nothing inside the file; templates are checked by name.
class CatalogueContext final : public platform::ReadContext {
 public:
  platform::SceneObject* FindObject(std::string_view) override { return nullptr; }
  void Defer(std::function<void()> fixup) override { fixup(); }
  bool TemplateExists(std::string_view name) override { return platform::Templates::Exists(name); }
};

// The worlds a catalogue may name: the palettes of the data folder, for the message.
std::string KnownWorlds() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& file : std::filesystem::directory_iterator(platform::Engine::Current().DataDir() / "palettes", ec))
    if (file.path().extension() == ".json") names.push_back(file.path().stem().string());
  std::sort(names.begin(), names.end());
  return names.empty() ? "none" : fmt::format("{}", fmt::join(names, ", "));
}

}  // namespace

LevelCatalogue LevelCatalogue::Parse(std::string_view text, const std::string& file) {
  platform::Json doc = platform::ParseJson(text, file);
  LevelCatalogue catalogue;
  CatalogueContext context;
  try {
    platform::ValueReader root(doc);
    for (const std::string& key : root.Keys())
      if (key != "levels" && key != "tutorialLevels") root.Member(key).Fail("unknown member");
    if (root.Has("tutorialLevels"))
      catalogue.m_TutorialLevels = static_cast<int>(root.Member("tutorialLevels").Integer(0, 1000000));
    if (!root.Has("levels")) throw platform::FieldError("levels", "missing");
    platform::ValueReader levels = root.Member("levels");
    for (size_t i = 0; i < levels.Size(); ++i) {
      platform::ValueReader entry = levels.At(i);
      LevelInfo info;
      platform::ReadDeclaredFields(entry, &info, platform::FieldsOf<LevelInfo>(), context);
      if (!entry.Has("level")) throw platform::FieldError(entry.Where() + ".level", "missing");
      std::filesystem::path map;
      try {
        map = LevelImporter::LevelFile(info.level);
      } catch (const platform::DataError& e) {
        entry.Member("level").Fail(e.Detail());
      }
      std::error_code ec;
      if (!std::filesystem::is_regular_file(map, ec)) entry.Member("level").Fail("no level map " + map.string());
      // A world without a palette would play in fallback colours: a typo, caught here.
      if (entry.Has("world") && !platform::Palette::Exists(info.world))
        entry.Member("world").Fail(fmt::format("no palette for world '{}'; known: {}", info.world, KnownWorlds()));
      catalogue.m_Levels.push_back(std::move(info));
    }
    int replayable = catalogue.LevelCount() - catalogue.m_TutorialLevels;
    if (replayable < 2)
      throw platform::FieldError(
          "tutorialLevels", fmt::format("{} levels with {} tutorials leave {} to replay once the game is passed; at "
                                        "least 2 are needed",
                                        catalogue.LevelCount(), catalogue.m_TutorialLevels, replayable < 0 ? 0 : replayable));
  } catch (const platform::FieldError& e) {
    throw platform::DataError({file, {}, {}, e.Path()}, e.Detail());
  }
  return catalogue;
}

LevelCatalogue LevelCatalogue::Load(const std::filesystem::path& file) {
  return Parse(platform::ReadTextFile(file), file.string());
}

LevelCatalogue LevelCatalogue::LoadDefault() {
  return Load(platform::Engine::Current().DataDir() / "levels" / "catalogue.json");
}

const LevelInfo& LevelCatalogue::Level(int level) const {
  if (level < 1 || level > LevelCount())
    utils::Errors::Throw(fmt::format("Level {} is not in the catalogue, which holds levels 1 to {}", level, LevelCount()));
  return m_Levels[static_cast<size_t>(level - 1)];
}

std::optional<int> LevelCatalogue::Find(std::string_view level) const {
  for (size_t i = 0; i < m_Levels.size(); ++i)
    if (m_Levels[i].level == level || m_Levels[i].name == level || std::to_string(i + 1) == level)
      return static_cast<int>(i) + 1;
  return std::nullopt;
}

}  // namespace game
