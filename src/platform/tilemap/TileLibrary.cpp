#include "platform/tilemap/TileLibrary.h"

#include <map>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/data/AssetFile.h"
#include "platform/data/DataError.h"
#include "platform/data/Value.h"
#include "platform/json/Json.h"
#include "platform/render/Palette.h"
#include "platform/tilemap/OverrideTile.h"
#include "platform/tilemap/RuleTile.h"
#include "platform/tilemap/Tile.h"

namespace platform {
namespace {

struct Library {
  std::map<std::string, TileLibrary::Factory, std::less<>> kinds;
  std::map<std::string, std::string, std::less<>> defined;
  std::map<std::string, std::shared_ptr<const TileBase>, std::less<>> loaded;
  std::vector<std::string> loading;  // names being built, to refuse override cycles
};

void AddBuiltInKinds(Library& lib);

Library& Lib() {
  static Library lib = [] {
    Library l;
    AddBuiltInKinds(l);
    return l;
  }();
  return lib;
}

void CheckMembers(const ValueReader& asset, std::initializer_list<const char*> allowed) {
  for (const std::string& key : asset.Keys()) {
    bool known = key == "kind";
    for (const char* a : allowed) known = known || key == a;
    if (!known) asset.Member(key).Fail("unknown member");
  }
}

void AddBuiltInKinds(Library& lib) {
  lib.kinds["Tile"] = [](const std::string& name, const ValueReader& asset) -> std::shared_ptr<const TileBase> {
    CheckMembers(asset, {"look"});
    TileLook look = TileLibrary::ReadLook(TileLibrary::Required(asset, "look"));
    if (look.autoEdges) asset.Member("look").Member("edges").Fail("only rule tiles can take their edges from neighbours");
    return std::make_shared<Tile>(name, look);
  };
  lib.kinds["RuleTile"] = [](const std::string& name, const ValueReader& asset) -> std::shared_ptr<const TileBase> {
    CheckMembers(asset, {"rules", "defaultLook"});
    return std::make_shared<RuleTile>(name, RuleTile::ReadRules(asset), RuleTile::ReadDefaultLook(asset));
  };
  lib.kinds["OverrideTile"] = [](const std::string& name, const ValueReader& asset) -> std::shared_ptr<const TileBase> {
    CheckMembers(asset, {"tile", "color"});
    ValueReader tileName = TileLibrary::Required(asset, "tile");
    std::shared_ptr<const TileBase> tile;
    try {
      tile = TileLibrary::Get(tileName.String());
    } catch (const DataError& e) {
      tileName.Fail(e.what());
    }
    // Standing for an override tile means standing for what that one stands for.
    if (auto* o = dynamic_cast<const OverrideTile*>(tile.get())) tile = TileLibrary::Get(o->Overridden().Name());
    std::optional<Color> color;
    if (asset.Has("color")) {
      color.emplace();
      ReadScalar(asset.Member("color"), *color);
    }
    return std::make_shared<OverrideTile>(name, tile, color);
  };
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/')) return false;
  return true;
}

std::filesystem::path TilePath(std::string_view name) {
  return Engine::Current().DataDir() / "tiles" / (std::string(name) + ".json");
}

std::shared_ptr<const TileBase> Build(const std::string& name, const std::string& text, const std::string& label) {
  Json doc = ParseJson(text, label);
  try {
    ValueReader asset(doc);
    if (!asset.IsObject()) asset.Fail("expected a tile asset object");
    std::string kind = TileLibrary::Required(asset, "kind").String();
    auto it = Lib().kinds.find(kind);
    if (it == Lib().kinds.end()) asset.Member("kind").Fail("unknown tile kind '" + kind + "'");
    return it->second(name, asset);
  } catch (const FieldError& e) {
    throw DataError({label, {}, {}, e.Path()}, e.Detail());
  }
}

}  // namespace

void TileLibrary::AddKind(std::string kind, Factory factory) { Lib().kinds[std::move(kind)] = std::move(factory); }

std::shared_ptr<const TileBase> TileLibrary::Get(std::string_view name) {
  Library& lib = Lib();
  if (auto it = lib.loaded.find(name); it != lib.loaded.end()) return it->second;
  std::string key(name);
  for (const std::string& n : lib.loading)
    if (n == key) throw DataError({"tile '" + key + "'", {}, {}, "tile"}, "tile '" + key + "' stands for itself");
  std::string text, label;
  if (auto it = lib.defined.find(name); it != lib.defined.end()) {
    text = it->second;
    label = "tile '" + key + "'";
  } else {
    if (!ValidName(name)) throw DataError({}, fmt::format("'{}' is not a tile name", name));
    label = TilePath(name).string();
    text = ReadTextFile(label);
  }
  lib.loading.push_back(key);
  std::shared_ptr<const TileBase> tile;
  try {
    tile = Build(key, text, label);
  } catch (...) {
    lib.loading.pop_back();
    throw;
  }
  lib.loading.pop_back();
  lib.loaded[key] = tile;
  return tile;
}

bool TileLibrary::Exists(std::string_view name) {
  if (Lib().defined.count(name) || Lib().loaded.count(name)) return true;
  std::error_code ec;
  return ValidName(name) && std::filesystem::is_regular_file(TilePath(name), ec);
}

void TileLibrary::Define(std::string name, std::string jsonText) {
  Lib().loaded.erase(name);
  Lib().defined[std::move(name)] = std::move(jsonText);
}

void TileLibrary::Clear() {
  Lib().loaded.clear();
  Lib().defined.clear();
}

TileLook TileLibrary::ReadLook(const ValueReader& v) {
  TileLook look;
  for (const std::string& key : v.Keys())
    if (key != "shape" && key != "color" && key != "edges" && key != "decor") v.Member(key).Fail("unknown member");
  if (v.Has("shape")) {
    ValueReader s = v.Member("shape");
    auto shape = EnumFromString<TileShape>(s.String());
    if (!shape) s.Fail("unknown shape '" + s.String() + "'");
    look.shape = *shape;
  }
  PaletteColor color;
  NoReferences context;
  ReadValue(Required(v, "color"), color, context);
  look.color = color.color;
  look.colorSlot = color.slot;
  if (v.Has("decor")) {
    ValueReader d = v.Member("decor");
    auto decor = EnumFromString<TileDecor>(d.String());
    if (!decor) d.Fail("expected none, grass or spring");
    look.decor = *decor;
  }
  if (v.Has("edges")) {
    ValueReader e = v.Member("edges");
    if (e.IsString()) {
      if (e.String() != "auto") e.Fail("expected \"auto\" or a list of sides");
      look.autoEdges = true;
    } else {
      for (size_t i = 0; i < e.Size(); ++i) {
        std::string side = e.At(i).String();
        uint8_t bit = side == "Top" ? EdgeTop : side == "Right" ? EdgeRight : side == "Bottom" ? EdgeBottom
                                                : side == "Left"                                ? EdgeLeft
                                                                                                : 0;
        if (!bit) e.At(i).Fail("expected Top, Right, Bottom or Left");
        look.edges |= bit;
      }
    }
  }
  return look;
}

ValueReader TileLibrary::Required(const ValueReader& asset, std::string_view key) {
  if (!asset.Has(key)) {
    std::string where = asset.Where().empty() ? std::string(key) : asset.Where() + "." + std::string(key);
    throw FieldError(where, "missing");
  }
  return asset.Member(key);
}

void FieldCodec<TileRef>::Read(const ValueReader& v, TileRef& out, ReadContext&) {
  if (v.IsNull()) {
    out.tile.reset();
    return;
  }
  std::string name = v.String();
  try {
    out.tile = TileLibrary::Get(name);
  } catch (const DataError& e) {
    v.Fail(e.what());
  }
}

}  // namespace platform
