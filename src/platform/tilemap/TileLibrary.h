#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/Fields.h"
#include "platform/tilemap/TileBase.h"

namespace platform {

class ValueReader;

/// Tile assets by name: data/tiles/NAME.json, loaded once and shared. A tile asset is a JSON
/// object whose "kind" names its class ("Tile", "RuleTile", "OverrideTile", or a kind a
/// game module adds). Broken assets fail with a DataError naming the file and the member.
class TileLibrary {
 public:
  /// Builds one tile of a kind from its asset; `name` is the asset's name.
  using Factory = std::function<std::shared_ptr<const TileBase>(const std::string& name, const ValueReader& asset)>;

  /// Teaches the library a tile kind (a game's rule tile subclass, say).
  static void AddKind(std::string kind, Factory factory);
  /// The tile asset of that name, loaded on first use. Throws DataError.
  static std::shared_ptr<const TileBase> Get(std::string_view name);
  static bool Exists(std::string_view name);
  /// A tile asset held in memory instead of a file (tests, tools); replaces a file of that name.
  static void Define(std::string name, std::string jsonText);
  /// Forgets loaded and defined tiles (kinds stay).
  static void Clear();

  /// The member `key` of an asset object; a missing one fails naming the member itself.
  static ValueReader Required(const ValueReader& asset, std::string_view key);

  /// Reads a look: {"shape", "color", "edges": ["Top", ...] or "auto"}.
  static TileLook ReadLook(const ValueReader& look);
};

/// A field naming a tile asset; loading checks that it exists. Empty means no tile.
struct TileRef {
  std::shared_ptr<const TileBase> tile;
  explicit operator bool() const { return tile != nullptr; }
  const TileBase* get() const { return tile.get(); }
};

template <>
struct FieldCodec<TileRef> {
  static void Read(const ValueReader& v, TileRef& out, ReadContext& ctx);
};

}  // namespace platform
