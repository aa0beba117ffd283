#include "platform/tilemap/OverrideTile.h"

#include "platform/tilemap/RuleTile.h"
#include "platform/tilemap/Tilemap.h"

namespace platform {

const TileBase* OverrideTile::Unwrap(const TileBase* tile) {
  if (auto* o = dynamic_cast<const OverrideTile*>(tile)) return &o->Overridden();
  return tile;
}

TileLook OverrideTile::GetLook(Vector3Int cell, const Tilemap& tilemap) const {
  TileLook look = m_Tile->GetLook(cell, tilemap);
  if (m_Color) {
    look.color = *m_Color;
    look.colorSlot = -1;
  }
  return look;
}

}  // namespace platform
