#include "game/progress/LevelImporter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "game/progress/LevelObjectShape.h"
#include "game/progress/TiledReader.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"
#include "platform/json/Json.h"

namespace game {
namespace {

using platform::Json;
using Kinds = LevelObjectKinds;
using platform::DataError;
using platform::Vector2;

constexpr float BlockZ = 0.5f;
constexpr size_t ShownMistakes = 20;

int EditDistance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

/// "; did you mean 'X'?" for the known name a typo most likely meant: the same name in
/// another case, else the nearest within two edits; empty when none is near.
std::string DidYouMean(const std::string& given, const std::vector<std::string>& known) {
  std::string lower = Lower(given);
  for (const std::string& k : known)
    if (Lower(k) == lower) return fmt::format("; did you mean '{}'?", k);
  const std::string* best = nullptr;
  int bestDistance = 3;
  for (const std::string& k : known) {
    // Names far apart in length cannot be near; skip the table.
    if (k.size() > lower.size() + 2 || lower.size() > k.size() + 2) continue;
    int d = EditDistance(lower, Lower(k));
    if (d < bestDistance) {
      bestDistance = d;
      best = &k;
    }
  }
  return best ? fmt::format("; did you mean '{}'?", *best) : std::string();
}

class Reader : public TiledReader {
 public:
  Reader(const std::string& file, std::string name, const Kinds& kinds) : TiledReader(file), m_Kinds(kinds) {
    m_Out.file = file;
    m_Out.name = std::move(name);
  }

  /// Reads the whole map and fails with every mistake it found, not just the first.
  ImportedLevel Run(std::string_view text) {
    Json doc = platform::ParseJson(text, m_File);
    m_Place = "(map)";
    if (!doc.is_object()) Fail({}, fmt::format("expected a Tiled map object, got {}", KindOf(doc)));
    Try([&] {
      if (doc.contains("type") && doc["type"] != "map") Fail("type", "expected \"map\"");
    });
    Try([&] {
      if (Text(doc, "orientation", true) != "orthogonal") Fail("orientation", "only orthogonal maps are supported");
    });
    for (const char* key : {"tilewidth", "tileheight"})
      Try([&] {
        if (Int(doc, key, 1, 1 << 20) != LevelImporter::TileSize)
          Fail(key, fmt::format("tiles must be {} px (one world unit)", LevelImporter::TileSize));
      });
    Try([&] {
      if (doc.contains("infinite") && Bool(doc, "infinite")) Fail("infinite", "infinite maps are not supported");
    });
    bool sized = Try([&] { m_Out.width = Int(doc, "width", 1, 100000); });
    sized = Try([&] { m_Out.height = Int(doc, "height", 1, 100000); }) && sized;
    if (sized && static_cast<int64_t>(m_Out.width) * m_Out.height > LevelImporter::MaxMapCells)
      sized = Try([&] {
        Fail("width", fmt::format("{} x {} cells, more than the {} a level may cover", m_Out.width, m_Out.height,
                                  LevelImporter::MaxMapCells));
      });

    Json root = {{"name", m_Out.name}};
    Try([&] { root["components"] = Components(m_Kinds.Map(), doc, nullptr); });
    // Without a height no object can be placed (y counts down from the top), without layers
    // there is nothing more to read.
    const Json* layers = nullptr;
    Try([&] {
      layers = &Member(doc, "layers");
      if (!layers->is_array()) Fail("layers", "expected an array");
    });
    if (sized && layers && layers->is_array()) {
      CollectIds(*layers, "", 0);
      // Counted before anything is built: a level of a million blocks would take minutes
      // and gigabytes to build.
      if (m_ObjectCount > LevelImporter::MaxObjects) {
        m_Place = "(map)";
        Fail("objects", fmt::format("{} objects, more than the {} a level may hold", m_ObjectCount, LevelImporter::MaxObjects));
      }
      root["children"] = Layers(*layers, "", 0);
      CheckCounts();
    }
    if (!m_Errors.empty()) throw DataError::Several(m_Errors, ShownMistakes);
    m_Out.templateDocument = std::make_shared<const Json>(std::move(root));
    return std::move(m_Out);
  }

  struct Label {
    std::string place, name;
  };
  const std::map<std::string, Label, std::less<>>& LabelsByPath() const { return m_LabelByPath; }
  // (object label, component, field) -> Tiled property, for errors found later.
  const std::map<std::pair<std::string, std::string>, std::string>& PropertyOfField() const { return m_PropertyOf; }
  const std::map<std::string, const Kinds::Kind*>& UsedKinds() const { return m_Used; }

 private:
  // Runs one check; a mistake it finds is kept and reading goes on. true when there was none.
  // What is being read is the same after it as before.
  template <class F>
  bool Try(F&& check) {
    std::string place = m_Place, placeName = m_PlaceName;
    bool fine = true;
    try {
      check();
    } catch (const DataError& e) {
      m_Errors.push_back(e);
      fine = false;
    }
    m_Place = std::move(place);
    m_PlaceName = std::move(placeName);
    return fine;
  }

  Json Layers(const Json& layers, const std::string& parentPath, int depth) {
    Json out = Json::array();
    std::set<std::string> names;
    for (const Json& layer : layers) {
      m_Place = "(map)";
      m_PlaceName.clear();
      if (!layer.is_object()) {
        Try([&] { Fail("layers", "expected layer objects"); });
        continue;
      }
      std::string name;
      bool named = Try([&] { name = Text(layer, "name", true); });
      if (!named) name = "?";
      m_Place = "layer '" + name + "'";
      Try([&] {
        if (!named) return;
        if (name.empty() || name.find('/') != std::string::npos) Fail("name", "layer names must be non-empty, without '/'");
        if (!names.insert(name).second) Fail("name", "two layers share this name");
      });
      std::string type;
      bool typed = Try([&] {
        type = Text(layer, "type", true);
        if (type != "objectgroup" && type != "group")
          Fail("type", "levels are made of object layers (and groups of them), not " + type + "s");
      });
      Try([&] {
        if (Number(layer, "offsetx", 0) != 0 || Number(layer, "offsety", 0) != 0)
          Fail("offsetx", "layer offsets are not supported; move the objects instead");
      });

      std::string path = parentPath + "/" + name;
      LevelGroupInfo group{name, depth};
      int groupIndex = static_cast<int>(m_Out.groups.size());
      Json desc = {{"name", name}};
      Try([&] { desc["components"] = Components(m_Kinds.Layer(), layer, &group); });
      m_Out.groups.push_back(group);
      if (!typed) continue;
      if (type == "group") {
        Try([&] {
          if (depth >= LevelImporter::MaxGroupDepth)
            Fail("layers", fmt::format("groups nested more than {} deep", LevelImporter::MaxGroupDepth));
          const Json& inner = Member(layer, "layers");
          if (!inner.is_array()) Fail("layers", "expected an array");
          desc["children"] = Layers(inner, path, depth + 1);
        });
      } else {
        Try([&] {
          const Json& objects = Member(layer, "objects");
          if (!objects.is_array()) Fail("objects", "expected an array");
          Json children = Json::array();
          for (const Json& object : objects) {
            Json child;
            if (Try([&] { child = Object(object, path, groupIndex); }) && !child.is_null()) children.push_back(std::move(child));
          }
          desc["children"] = std::move(children);
        });
      }
      out.push_back(std::move(desc));
    }
    return out;
  }

  // The components of the map or a layer, with their properties applied.
  Json Components(const Kinds::Part& part, const Json& owner, LevelGroupInfo* group) {
    std::vector<Json> comps = Presets(part);
    ApplyProperties(part, owner, comps, {});
    if (group) {
      for (const Json& c : comps) {
        auto flag = [&](const char* key, bool& out) {
          if (c.contains(key) && c[key].is_boolean()) out = c[key].get<bool>();
        };
        flag("isRegular", group->isRegular);
        flag("isRewarded", group->isRewarded);
        flag("isHard", group->isHard);
      }
    }
    return Json(comps);
  }

  std::vector<Json> Presets(const Kinds::Part& part) {
    std::vector<Json> comps;
    for (const auto& wanted : part.components) {
      auto [it, added] = m_Parsed.try_emplace(&wanted);
      if (added) {
        it->second = Json::parse(wanted.fieldsJson);
        it->second["type"] = wanted.type;
      }
      comps.push_back(it->second);
    }
    return comps;
  }

  Json& ComponentOf(std::vector<Json>& comps, const std::string& type) {
    for (Json& c : comps)
      if (c["type"] == type) return c;
    throw std::logic_error("kinds table names a component it does not list: " + type);
  }

  // Reads the Tiled "properties" list into the components; returns the value of the
  // mirror property when there is one.
  bool ApplyProperties(const Kinds::Part& part, const Json& owner, std::vector<Json>& comps, const std::string& mirror) {
    bool mirrored = false;
    std::set<std::string> seen;
    if (auto it = owner.find("properties"); it != owner.end()) {
      if (!it->is_array()) Fail("properties", "expected an array");
      for (const Json& p : *it) {
        Try([&] {
          if (!p.is_object()) Fail("properties", "expected property objects");
          std::string name = Text(p, "name", true);
          if (!seen.insert(name).second) Fail(name, "property given twice");
          std::string type = p.contains("type") ? Text(p, "type", true) : "string";
          if (!p.contains("value")) Fail(name, "property without a value");
          const Json& value = p["value"];
          if (!mirror.empty() && name == mirror) {
            if (type != "bool" || !value.is_boolean()) Fail(name, fmt::format("expected a bool property, got {}", type));
            mirrored = value.get<bool>();
            return;
          }
          auto prop = part.properties.find(name);
          if (prop == part.properties.end()) Fail(name, "unknown property" + Known(part, mirror, name));
          Json converted = Convert(prop->second, name, type, value);
          ComponentOf(comps, prop->second.component)[prop->second.field] = std::move(converted);
          m_PropertyOf[{m_Place, prop->second.component + "." + prop->second.field}] = name;
        });
      }
    }
    for (const auto& entry : part.properties)
      if (entry.second.required && !seen.count(entry.first))
        Try([&] { Fail(entry.first, fmt::format("missing required {} property", ToString(entry.second.type))); });
    return mirrored;
  }

  std::string Known(const Kinds::Part& part, const std::string& mirror, const std::string& given) const {
    std::vector<std::string> names;
    for (const auto& [name, prop] : part.properties) names.push_back(name);
    if (!mirror.empty()) names.push_back(mirror);
    if (names.empty()) return "; this kind takes none";
    return DidYouMean(given, names) + "; known: " + fmt::format("{}", fmt::join(names, ", "));
  }

  Json Convert(const Kinds::Property& prop, const std::string& name, const std::string& type, const Json& value) {
    using T = Kinds::PropertyType;
    auto mistyped = [&]() -> Json {
      Fail(name, fmt::format("expected a {} property, got {} ({})", ToString(prop.type), type, KindOf(value)));
    };
    switch (prop.type) {
      case T::Bool:
        if (type != "bool" || !value.is_boolean()) mistyped();
        return value;
      case T::Int: {
        if (type != "int" || !value.is_number()) mistyped();
        double d = value.get<double>();
        if (!IsWhole(d) || std::abs(d) > 2e9)
          Fail(name, fmt::format("{} is not a whole number from -2000000000 to 2000000000", value.dump()));
        return static_cast<int64_t>(d);
      }
      case T::Float: {
        if ((type != "float" && type != "int") || !value.is_number()) mistyped();
        double d = value.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 3e38)
          Fail(name, fmt::format("{} is out of the float range (-3e38 to 3e38)", value.dump()));
        return d;
      }
      case T::String:
        if (type != "string" || !value.is_string()) mistyped();
        return value;
      case T::Vector2: {
        if (type != "string" || !value.is_string()) mistyped();
        std::string s = value.get<std::string>();
        std::istringstream in(s);
        double x, y;
        char comma = 0;
        std::string rest;
        if (!(in >> x >> comma >> y) || comma != ',' || (in >> rest) || !std::isfinite(x) || !std::isfinite(y))
          Fail(name, fmt::format("expected two numbers \"x, y\", got \"{}\"", s));
        return Json::array({x, y});
      }
      case T::Color: {
        if (type != "color" || !value.is_string()) mistyped();
        std::string s = value.get<std::string>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!hex) Fail(name, fmt::format("expected a colour \"#aarrggbb\", got \"{}\"", s));
        auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0; };
        // Tiled writes #aarrggbb; #rrggbb is opaque.
        if (s.size() == 9) return Json::array({byte(3), byte(5), byte(7), byte(1)});
        return Json::array({byte(1), byte(3), byte(5), 1.0});
      }
      case T::Object: {
        if (type != "object" || !value.is_number()) mistyped();
        double d = value.get<double>();
        if (!IsWhole(d) || d < 0 || d > 2e9) mistyped();
        return Reference(prop, name, static_cast<int64_t>(d));
      }
    }
    return mistyped();
  }

  // The object's description, or null when it had mistakes (they are kept).
  Json Object(const Json& o, const std::string& layerPath, int groupIndex) {
    m_Place = "(object)";
    m_PlaceName.clear();
    if (!o.is_object()) Fail("objects", "expected object entries");
    int id = Int(o, "id", 1, 2000000000);
    m_Place = fmt::format("#{}", id);
    std::string tiledName;
    size_t mistakes = m_Errors.size();
    Try([&] { tiledName = Text(o, "name", false); });
    m_PlaceName = tiledName;
    Try([&] {
      if (!m_Seen.insert(id).second) Fail("id", "two objects share this id");
    });
    std::string type = Text(o, "type", false);
    if (type.empty()) type = Text(o, "class", false);  // newer Tiled writes "class"
    if (type.empty()) Fail("type", "missing: every object needs a type naming its kind");
    const Kinds::Kind* kind = m_Kinds.Find(type);
    if (!kind) {
      std::vector<std::string> known;
      for (const auto& [name, k] : m_Kinds.Kinds()) known.push_back(name);
      Fail("type", fmt::format("unknown object type '{}'{}; known: {}", type, DidYouMean(type, known), fmt::join(known, ", ")));
    }
    m_Used.emplace(kind->name, kind);
    ++m_Counts[kind->name];

    LevelObjectShape p;
    Try([&] { p = LevelObjectShape::Read(*this, o, *kind, m_Out.height); });
    std::vector<Json> comps = Presets(*kind);
    bool mirrored = ApplyProperties(*kind, o, comps, kind->mirror);
    if (m_Errors.size() != mistakes) return nullptr;
    if (!kind->mirror.empty() && kind->shape != Kinds::Shape::Triangle) p.flipX = mirrored;

    std::string name = ObjectName(tiledName, type, id);

    double w = p.maxX - p.minX, hgt = p.maxY - p.minY;
    for (Json& c : comps) Fill(c, p, *kind, w, hgt);

    Json desc = {{"name", name}};
    if (!kind->templateName.empty()) desc["template"] = kind->templateName;
    if (!kind->tag.empty()) desc["tag"] = kind->tag;
    desc["position"] = {p.posX, p.posY, kind->block ? BlockZ : 0.0f};
    double sx = kind->scaled ? w : 1, sy = kind->scaled ? hgt : 1;
    if (mirrored) sx = -sx;
    if (sx != 1 || sy != 1) desc["scale"] = {sx, sy, 1};
    if (!comps.empty()) desc["components"] = comps;

    m_LabelByPath[m_Out.name + layerPath + "/" + name] = {m_Place, m_PlaceName};

    LevelObjectInfo info;
    info.id = id;
    info.kind = kind->name;
    info.name = name;
    info.group = groupIndex;
    info.min = {static_cast<float>(p.minX), static_cast<float>(p.minY)};
    info.max = {static_cast<float>(p.maxX), static_cast<float>(p.maxY)};
    info.points = p.points;
    info.flipX = p.flipX;
    info.flipY = p.flipY;
    info.cellX = p.cellX;
    info.cellY = p.cellY;
    info.width = p.width;
    info.height = p.height;
    m_Out.objects.push_back(std::move(info));

    return desc;
  }

  void Fill(Json& c, const LevelObjectShape& p, const Kinds::Kind& kind, double w, double h) {
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (!it->is_string()) continue;
      std::string s = it->get<std::string>();
      if (s.empty() || s[0] != '$') continue;
      if (s == "$x") *it = p.cellX;
      else if (s == "$y") *it = p.cellY;
      else if (s == "$width") *it = kind.grid ? Json(p.width) : Json(w);
      else if (s == "$height") *it = kind.grid ? Json(p.height) : Json(h);
      else if (s == "$size") *it = {w, h};
      else if (s == "$flipX") *it = p.flipX;
      else if (s == "$flipY") *it = p.flipY;
      else if (s == "$points") {
        Json pts = Json::array();
        for (Vector2 v : p.points) {
          double lx = v.x - p.posX, ly = v.y - p.posY;
          if (kind.scaled) {
            lx /= w;
            ly /= h;
          }
          pts.push_back({lx, ly});
        }
        *it = std::move(pts);
      } else {
        throw std::logic_error("unknown placeholder " + s);
      }
    }
  }

  // Every object's path and type, before any is read, so that object properties can name
  // objects further on. Malformed entries are skipped here and reported by the reading pass.
  // Groups deeper than the reading pass allows are not walked (that pass names the mistake),
  // so no map can nest this pass into the stack's end.
  void CollectIds(const Json& layers, const std::string& parentPath, int depth) {
    if (!layers.is_array() || depth > LevelImporter::MaxGroupDepth) return;
    for (const Json& layer : layers) {
      if (!layer.is_object() || !layer.contains("name") || !layer["name"].is_string()) continue;
      std::string path = parentPath + "/" + layer["name"].get<std::string>();
      if (layer.contains("layers")) CollectIds(layer["layers"], path, depth + 1);
      if (!layer.contains("objects") || !layer["objects"].is_array()) continue;
      m_ObjectCount += layer["objects"].size();
      if (m_ObjectCount > LevelImporter::MaxObjects) return;
      for (const Json& o : layer["objects"]) {
        if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer()) continue;
        std::string type;
        for (const char* key : {"type", "class"})
          if (type.empty() && o.contains(key) && o[key].is_string()) type = o[key].get<std::string>();
        std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
        m_Ids.emplace(o["id"].get<int64_t>(), IdEntry{path + "/" + ObjectName(name, type, o["id"].get<int64_t>()), type});
      }
    }
  }

  static std::string ObjectName(std::string name, const std::string& type, int64_t id) {
    if (name.empty()) name = type;
    std::replace(name.begin(), name.end(), '/', '_');
    return fmt::format("{} {}", name, id);
  }

  Json Reference(const Kinds::Property& prop, const std::string& property, int64_t target) const {
    if (target == 0) return nullptr;
    auto it = m_Ids.find(target);
    if (it == m_Ids.end()) Fail(property, fmt::format("no object #{} in this map", target));
    if (!prop.kind.empty() && it->second.kind != prop.kind)
      Fail(property, fmt::format("object #{} is a {}, expected a {}", target, it->second.kind, prop.kind));
    return m_Out.name + it->second.path;
  }

  void CheckCounts() {
    m_Place = "(map)";
    for (const auto& entry : m_Kinds.Kinds()) {
      const std::string& name = entry.first;
      const Kinds::Kind& kind = entry.second;
      int n = m_Counts.count(name) ? m_Counts.at(name) : 0;
      Try([&] {
        if (n < kind.min) Fail(name, fmt::format("a level needs at least {} {} object{}", kind.min, name, kind.min == 1 ? "" : "s"));
        if (kind.max && n > *kind.max) Fail(name, fmt::format("a level has at most {} {} object{}, this one has {}", *kind.max, name, *kind.max == 1 ? "" : "s", n));
      });
    }
  }

 private:
  struct IdEntry {
    std::string path, kind;
  };
  const Kinds& m_Kinds;
  ImportedLevel m_Out;
  std::map<int64_t, IdEntry> m_Ids;
  size_t m_ObjectCount = 0;
  std::set<int64_t> m_Seen;
  std::map<std::string, int> m_Counts;
  std::map<std::string, Label, std::less<>> m_LabelByPath;
  std::vector<DataError> m_Errors;
  std::map<std::pair<std::string, std::string>, std::string> m_PropertyOf;
  std::map<std::string, const Kinds::Kind*> m_Used;
  std::map<const Kinds::ComponentEntry*, Json> m_Parsed;
};

// Import is an editing step: components that lay themselves out while a level is edited
// see the game as not running.
class EditingMode {
 public:
  EditingMode() : m_Engine(platform::Engine::CurrentOrNull()) {
    if (m_Engine) {
      m_WasPlaying = m_Engine->IsPlaying();
      m_Engine->SetPlaying(false);
    }
  }
  ~EditingMode() {
    if (m_Engine) m_Engine->SetPlaying(m_WasPlaying);
  }
  EditingMode(const EditingMode&) = delete;
  EditingMode& operator=(const EditingMode&) = delete;

 private:
  platform::Engine* m_Engine;
  bool m_WasPlaying = true;
};

void CheckPart(const Kinds::Part& part, const std::string& tiledType, const std::string& file, const std::string& label,
               const std::string& templateName, const platform::ComponentRegistry& registry) {
  if (!templateName.empty() && !platform::Templates::Exists(templateName))
    throw DataError({file, label, {}, "type"},
                    fmt::format("Tiled type '{}' needs the template '{}', which does not exist", tiledType, templateName));
  for (const auto& wanted : part.components) {
    const platform::ComponentType* type = registry.Find(wanted.type);
    if (!type)
      throw DataError({file, label, wanted.type, "type"},
                      fmt::format("component type '{}' of Tiled type '{}' is not registered", wanted.type, tiledType));
    auto has = [&](const std::string& field) {
      return field == "enabled" || std::any_of(type->fields->begin(), type->fields->end(),
                                               [&](const platform::FieldInfo& f) { return f.name == field; });
    };
    Json fixed = Json::parse(wanted.fieldsJson);
    for (const auto& [key, value] : fixed.items())
      if (!has(key)) throw DataError({file, label, wanted.type, key}, fmt::format("component '{}' has no field '{}'", wanted.type, key));
    for (const auto& [name, prop] : part.properties)
      if (prop.component == wanted.type && !has(prop.field))
        throw DataError({file, label, wanted.type, name},
                        fmt::format("property '{}' maps to '{}.{}', which does not exist", name, wanted.type, prop.field));
  }
}

}  // namespace

ImportedLevel LevelImporter::Read(std::string_view text, const std::string& file, std::string levelName,
                                  const LevelObjectKinds& kinds) {
  Reader reader(file, std::move(levelName), kinds);
  return reader.Run(text);
}

ImportedLevel LevelImporter::Import(std::string_view text, const std::string& file, std::string levelName,
                                    const LevelObjectKinds& kinds) {
  EditingMode editing;
  const platform::ComponentRegistry& registry = platform::ComponentRegistry::Global();
  Reader reader(file, std::move(levelName), kinds);
  ImportedLevel level = reader.Run(text);

  CheckPart(kinds.Map(), "map", file, "(map)", {}, registry);
  if (!level.groups.empty()) CheckPart(kinds.Layer(), "layer", file, "layer '" + level.groups[0].name + "'", {}, registry);
  for (const auto& [used, kind] : reader.UsedKinds()) {
    const std::string& name = used;
    auto first = std::find_if(level.objects.begin(), level.objects.end(), [&](const LevelObjectInfo& o) { return o.kind == name; });
    CheckPart(*kind, name, file, fmt::format("#{}", first->id), kind->templateName, registry);
  }

  // Built once and thrown away, so that every field value meets its own reader.
  try {
    platform::Templates::Check(*level.templateDocument, file);
  } catch (const DataError& e) {
    const auto& where = e.Where();
    std::string label = where.object, name;
    if (auto it = reader.LabelsByPath().find(where.object); it != reader.LabelsByPath().end()) {
      label = it->second.place;
      name = it->second.name;
    }
    std::string field = where.field;
    if (auto it = reader.PropertyOfField().find({label, where.component + "." + where.field});
        it != reader.PropertyOfField().end())
      field = it->second;
    throw DataError({file, label, where.component, field, name}, e.Detail());
  }
  return level;
}

std::string ImportedLevel::TemplateJson() const { return templateDocument ? templateDocument->dump() : std::string(); }

ImportedLevel LevelImporter::ImportFile(const std::filesystem::path& file, const LevelObjectKinds& kinds) {
  return Import(platform::ReadTextFile(file, platform::MaxLevelFileBytes), file.string(), file.stem().string(), kinds);
}

namespace {

std::map<std::string, std::filesystem::path>& MapFiles() {
  static std::map<std::string, std::filesystem::path> files;
  return files;
}

}  // namespace

bool LevelImporter::IsLevelName(std::string_view levelName) {
  return !levelName.empty() && std::all_of(levelName.begin(), levelName.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

std::filesystem::path LevelImporter::LevelFile(std::string_view levelName) {
  if (!IsLevelName(levelName)) throw DataError({}, fmt::format("'{}' is not a level name (letters, digits, '_' and '-')", levelName));
  auto given = MapFiles().find(std::string(levelName));
  if (given != MapFiles().end()) return given->second;
  return platform::Engine::Current().DataDir() / "levels" / (std::string(levelName) + ".tmj");
}

void LevelImporter::UseMapFile(std::string_view levelName, const std::filesystem::path& file) {
  MapFiles()[std::string(levelName)] = file;
}

std::string LevelImporter::DefineLevelTemplate(std::string_view levelName) {
  ImportedLevel level = ImportFile(LevelFile(levelName), *LevelObjectKinds::Default());
  std::string name = "levels/" + std::string(levelName);
  platform::Templates::Define(name, level.templateDocument);
  return name;
}

}  // namespace game
