/*
 * Reads the table of object kinds from JSON and hands it out as a shared object that callers
 * cannot change. Parse checks the member names of each object, then ReadPart fills the components
 * and properties of the map, the layer and each kind alike. A value that breaks a rule raises a
 * field error, which Parse turns into a DataError carrying the file. Load adds reading from disk,
 * and Default adds a cache on top of Load.
 */
#include "game/progress/LevelObjectKinds.h"


#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/data/Value.h"
#include "platform/json/Json.h"

namespace game {
namespace {

using platform::Json;
using platform::ValueReader;

// Fails on a key outside the list, so a misspelt optional member such as "requird" is reported
// instead of quietly leaving the default in place.
void OnlyMembers(const ValueReader& v, std::initializer_list<const char*> allowed) {
  for (const std::string& key : v.Keys()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) v.Member(key).Fail("unknown member");
  }
}

// Compares against ToString, so each spelling is held in one place. A new type must also join the
// list here, or files cannot name it.
LevelObjectKinds::PropertyType ReadType(const ValueReader& v) {
  using T = LevelObjectKinds::PropertyType;
  std::string s = v.String();
  for (T t : {T::Bool, T::Int, T::Float, T::String, T::Vector2, T::Color, T::Object})
    if (s == ToString(t)) return t;
  v.Fail("unknown property type '" + s + "'");
}

// Components are read before properties because each property must name a component already in
// this part's list.
void ReadPart(const ValueReader& v, LevelObjectKinds::Part& part) {
  if (v.Has("components")) {
    ValueReader list = v.Member("components");
    for (size_t i = 0; i < list.Size(); ++i) {
      ValueReader c = list.At(i);
      LevelObjectKinds::ComponentEntry entry;
      entry.type = c.Member("type").String();
      // Works on a copy without "type", so {"type": "Box", "w": 2} is stored as type Box with the
      // fields {"w":2}.
      Json fields = c.Json();
      fields.erase("type");
      entry.fieldsJson = fields.dump();
      part.components.push_back(std::move(entry));
    }
  }
  if (v.Has("properties")) {
    ValueReader props = v.Member("properties");
    for (const std::string& name : props.Keys()) {
      ValueReader p = props.Member(name);
      OnlyMembers(p, {"component", "field", "type", "required", "kind"});
      LevelObjectKinds::Property prop;
      prop.component = p.Member("component").String();
      prop.field = p.Member("field").String();
      prop.type = ReadType(p.Member("type"));
      if (p.Has("required")) prop.required = p.Member("required").Bool();
      if (p.Has("kind")) prop.kind = p.Member("kind").String();
      bool found = false;
      // The match is by type name alone, so a property cannot tell two components of the same type
      // apart.
      for (const auto& c : part.components) found = found || c.type == prop.component;
      if (!found) p.Member("component").Fail("'" + prop.component + "' is not among this entry's components");
      part.properties.emplace(name, std::move(prop));
    }
  }
}

}  // namespace

// These names are also the spellings ReadType accepts, so changing one changes what table files
// may contain.
const char* ToString(LevelObjectKinds::PropertyType type) {
  using T = LevelObjectKinds::PropertyType;
  switch (type) {
    case T::Bool: return "bool";
    case T::Int: return "int";
    case T::Float: return "float";
    case T::String: return "string";
    case T::Vector2: return "vector2";
    case T::Color: return "color";
    case T::Object: return "object";
  }
  return "?";
}

std::shared_ptr<const LevelObjectKinds> LevelObjectKinds::Parse(std::string_view text, const std::string& file) {
  // Parsed outside the try block: errors in the JSON syntax leave as ParseJson raises them, and
  // only field errors are converted below.
  Json doc = platform::ParseJson(text, file);
  auto kinds = std::make_shared<LevelObjectKinds>();
  try {
    ValueReader root(doc);
    OnlyMembers(root, {"map", "layer", "kinds"});
    OnlyMembers(root.Member("map"), {"components", "properties"});
    OnlyMembers(root.Member("layer"), {"components", "properties"});
    ReadPart(root.Member("map"), kinds->m_Map);
    ReadPart(root.Member("layer"), kinds->m_Layer);
    ValueReader list = root.Member("kinds");
    for (const std::string& name : list.Keys()) {
      ValueReader k = list.Member(name);
      // A member read further down must be listed here too, including the two that ReadPart
      // handles.
      OnlyMembers(k, {"shape", "grid", "scaled", "block", "mirror", "previewTile", "template", "tag", "min", "max",
                      "components", "properties"});
      Kind kind;
      kind.name = name;
      std::string shape = k.Member("shape").String();
      if (shape == "rectangle") kind.shape = Shape::Rectangle;
      else if (shape == "triangle") kind.shape = Shape::Triangle;
      else if (shape == "point") kind.shape = Shape::Point;
      else if (shape == "polygon") kind.shape = Shape::Polygon;
      else k.Member("shape").Fail("expected rectangle, triangle, point or polygon");
      // Writes only when the key is present, so an absent member keeps the default set in Kind.
      auto flag = [&](const char* key, bool& out) {
        if (k.Has(key)) out = k.Member(key).Bool();
      };
      auto text = [&](const char* key, std::string& out) {
        if (k.Has(key)) out = k.Member(key).String();
      };
      flag("grid", kind.grid);
      flag("scaled", kind.scaled);
      flag("block", kind.block);
      text("mirror", kind.mirror);
      text("previewTile", kind.previewTile);
      text("template", kind.templateName);
      text("tag", kind.tag);
      if (k.Has("min")) kind.min = static_cast<int>(k.Member("min").Integer(0, 1000000));
      // An absent "max" leaves the optional empty, which stays distinct from a maximum of 0.
      if (k.Has("max")) kind.max = static_cast<int>(k.Member("max").Integer(0, 1000000));
      // Kind derives from Part, so the same reader fills it. This must run before the mirror
      // check, which looks into kind.properties.
      ReadPart(k, kind);
      if (!kind.mirror.empty() && kind.properties.count(kind.mirror))
        k.Member("mirror").Fail("the mirror property is read by the importer itself");
      kinds->m_Kinds.emplace(name, std::move(kind));
    }
  } catch (const platform::FieldError& e) {
    // A field error knows only the path inside the document, so the file is added here.
    throw platform::DataError({file, {}, {}, e.Path()}, e.Detail());
  }
  return kinds;
}

std::shared_ptr<const LevelObjectKinds> LevelObjectKinds::Load(const std::filesystem::path& file) {
  return Parse(platform::ReadTextFile(file), file.string());
}

std::shared_ptr<const LevelObjectKinds> LevelObjectKinds::Default() {
  static std::map<std::filesystem::path, std::shared_ptr<const LevelObjectKinds>> cache;
  auto file = platform::Engine::Current().DataDir() / "levels" / "objects.json";
  // The slot is created empty before loading. If Load throws it stays empty, and the next call
  // tries again.
  auto& slot = cache[file];
  if (!slot) slot = Load(file);
  return slot;
}

// Returns null for an unknown type. The pointer points into this table, so it is valid only while
// the table is alive.
const LevelObjectKinds::Kind* LevelObjectKinds::Find(std::string_view tiledType) const {
  auto it = m_Kinds.find(tiledType);
  return it == m_Kinds.end() ? nullptr : &it->second;
}

}  // namespace game
