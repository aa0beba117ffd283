#pragma once
#include "platform/tilemap/TileBase.h"

namespace platform {

/// A tile with one fixed look.
class Tile : public TileBase {
 public:
  Tile(std::string name, TileLook look) : TileBase(std::move(name)), m_Look(look) {}

  TileLook GetLook(Vector3Int, const Tilemap&) const override { return m_Look; }
  const TileLook& Look() const { return m_Look; }

 private:
  TileLook m_Look;
};

}  // namespace platform
