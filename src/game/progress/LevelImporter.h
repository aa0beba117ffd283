#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/LevelObjectKinds.h"
#include "platform/core/Vector.h"
#include "platform/json/JsonFwd.h"

namespace game {

/// One top-level (or nested group) layer of a level: a block group.
struct LevelGroupInfo {
  std::string name;
  int depth = 0;
  bool isRegular = true, isRewarded = false, isHard = false;
};

/// One imported object, in world units (y up), for tools that look at a level without
/// building it.
struct LevelObjectInfo {
  int id = 0;
  std::string kind, name;
  int group = -1;  // index into ImportedLevel::groups
  platform::Vector2 min, max;  // bounding box
  std::vector<platform::Vector2> points;  // world outline of triangles and polygons
  bool flipX = false, flipY = false;
  int cellX = 0, cellY = 0, width = 0, height = 0;  // grid kinds: the grid fields
};

/// A level read from a Tiled map: its template (an object description as SceneLoader reads
/// it: the LevelBlocks root, one BlockGroup child per layer, the objects under them) and a
/// plain description of what it holds.
struct ImportedLevel {
  std::string name, file;
  int width = 0, height = 0;  // in cells
  std::vector<LevelGroupInfo> groups;
  std::vector<LevelObjectInfo> objects;
  /// The template, parsed: handed to Templates::Define as it is.
  std::shared_ptr<const platform::Json> templateDocument;
  /// The template as JSON text.
  std::string TemplateJson() const;
};

/// Reads Tiled JSON maps (.tmj, orthogonal, 32 px tiles: one cell is one world unit, the
/// map's bottom-left corner is the world origin, y up). A map with faults fails with one
/// DataError listing them all, one a line, each naming the file, the object ("#id" and its
/// Tiled name, "(map)" or "layer 'name'") and the field or property; its Where() is the first.
class LevelImporter {
 public:
  static constexpr int TileSize = 32;
  /// Far past any level a designer makes, short of one that takes minutes and gigabytes.
  static constexpr int64_t MaxMapCells = 4'194'304;  // 2048 x 2048
  static constexpr size_t MaxObjects = 100'000;
  static constexpr int MaxGroupDepth = 16;

  /// Reads the map against the kinds table; component kinds are not checked.
  static ImportedLevel Read(std::string_view text, const std::string& file, std::string levelName,
                            const LevelObjectKinds& kinds);
  /// Read, then checks every component kind, field and template the level uses against the
  /// global component registry, and builds the template once in editing mode (staged, then
  /// discarded) so that the field values meet their own readers. Needs a current engine.
  static ImportedLevel Import(std::string_view text, const std::string& file, std::string levelName,
                              const LevelObjectKinds& kinds);
  static ImportedLevel ImportFile(const std::filesystem::path& file, const LevelObjectKinds& kinds);

  /// Letters, digits, '_' and '-': a name, never a path.
  static bool IsLevelName(std::string_view levelName);
  /// The map file of a level name: data/levels/NAME.tmj, or the file given for it by UseMapFile.
  static std::filesystem::path LevelFile(std::string_view levelName);
  /// Makes level name `levelName` stand for `file` from now on: how the tools play a map kept
  /// outside data/levels. Names stay names, so catalogue data never names a path.
  static void UseMapFile(std::string_view levelName, const std::filesystem::path& file);
  /// Imports data/levels/NAME.tmj with the default kinds and defines it as the template "levels/NAME"; returns that template name.
  static std::string DefineLevelTemplate(std::string_view levelName);
};

}  // namespace game
