#pragma once
#include <memory>
#include <optional>

#include "platform/tilemap/TileBase.h"

namespace platform {

/// A tile that stands for another tile: it has that tile's look (and, for a rule tile, its
/// rules, with itself counted as that tile), in its own colour when it gives one. Rule
/// matches see the tile it stands for.
class OverrideTile : public TileBase {
 public:
  OverrideTile(std::string name, std::shared_ptr<const TileBase> tile, std::optional<Color> color)
      : TileBase(std::move(name)), m_Tile(std::move(tile)), m_Color(color) {}

  TileLook GetLook(Vector3Int cell, const Tilemap& tilemap) const override;

  /// The tile this one stands for (never another override tile: chains are followed at load).
  const TileBase& Overridden() const { return *m_Tile; }

  /// The tile itself, or the tile it stands for when it is an override tile.
  static const TileBase* Unwrap(const TileBase* tile);

 private:
  std::shared_ptr<const TileBase> m_Tile;
  std::optional<Color> m_Color;
};

}  // namespace platform
