#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// How the importer turns Tiled objects into scene objects: for each Tiled type, its shape,
/// the components it gets (with fixed field values and placeholders filled from the
/// object's geometry) and which custom properties set which fields. Read from
/// data/levels/objects.json; docs/levels.md describes it.
class LevelObjectKinds {
 public:
  enum class Shape { Rectangle, Triangle, Point, Polygon };
  enum class PropertyType { Bool, Int, Float, String, Vector2, Color, Object };

  struct Property {
    std::string component, field;
    PropertyType type = PropertyType::String;
    bool required = false;
    std::string kind;  // for Object: the Tiled type the referenced object must have, if any
  };
  /// One component of a kind; `fieldsJson` is a JSON object of its fixed fields, where string
  /// values "$x", "$y", "$width", "$height", "$size", "$flipX", "$flipY" and "$points" are
  /// filled from the object.
  struct ComponentEntry {
    std::string type;
    std::string fieldsJson;
  };
  struct Part {
    std::vector<ComponentEntry> components;
    std::map<std::string, Property, std::less<>> properties;
  };
  struct Kind : Part {
    std::string name;
    Shape shape = Shape::Rectangle;
    bool grid = false;    // must lie on whole cells
    bool scaled = false;  // the object's scale is its size (unit collider); else scale 1
    bool block = false;   // paints the tilemap
    std::string mirror;   // a bool property that mirrors the object left-right
    std::string previewTile;
    std::string templateName;
    std::string tag;
    int min = 0;
    std::optional<int> max;
  };

  /// Parses a table; a broken one fails with a DataError naming the file and the member.
  static std::shared_ptr<const LevelObjectKinds> Parse(std::string_view text, const std::string& file);
  static std::shared_ptr<const LevelObjectKinds> Load(const std::filesystem::path& file);
  /// data/levels/objects.json of the engine's data folder, loaded once per folder.
  static std::shared_ptr<const LevelObjectKinds> Default();

  const Part& Map() const { return m_Map; }
  const Part& Layer() const { return m_Layer; }
  const Kind* Find(std::string_view tiledType) const;
  const std::map<std::string, Kind, std::less<>>& Kinds() const { return m_Kinds; }

 private:
  Part m_Map, m_Layer;
  std::map<std::string, Kind, std::less<>> m_Kinds;
};

const char* ToString(LevelObjectKinds::PropertyType type);

}  // namespace game
