#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/LevelInfo.h"

namespace game {

/// The ordered levels of the game and how many leading ones are tutorials, read from
/// data/levels/catalogue.json: {"tutorialLevels": n, "levels": [LevelInfo, ...]}.
class LevelCatalogue {
 public:
  static constexpr int DefaultTutorialLevels = 10;

  /// A broken catalogue fails with a DataError naming the file and the field. Every entry's
  /// map must exist, and at least two levels must follow the tutorials: replays after the
  /// last level draw among those, never the same one twice in a row.
  static LevelCatalogue Parse(std::string_view text, const std::string& file);
  static LevelCatalogue Load(const std::filesystem::path& file);
  /// data/levels/catalogue.json of the engine's data folder.
  static LevelCatalogue LoadDefault();

  const std::vector<LevelInfo>& Levels() const { return m_Levels; }
  int LevelCount() const { return static_cast<int>(m_Levels.size()); }
  int TutorialLevels() const { return m_TutorialLevels; }
  /// The entry of level number `level` (1-based); outside 1 to LevelCount a utils::GameError.
  const LevelInfo& Level(int level) const;
  /// The 1-based number of the level with this map name, name or number, if there is one.
  std::optional<int> Find(std::string_view level) const;
  bool IsTutorialLevel(int levelIndex) const { return levelIndex < m_TutorialLevels; }

 private:
  std::vector<LevelInfo> m_Levels;
  int m_TutorialLevels = DefaultTutorialLevels;
};

}  // namespace game
