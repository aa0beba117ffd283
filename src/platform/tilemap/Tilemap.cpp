/*
 * Keeps a sparse map from grid cell to shared tile, converts cells to and from world space through
 * the object's position, and signals each edit made through SetTile.
 */
#include "platform/tilemap/Tilemap.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

Vector2 Tilemap::Anchor() const { return GetTransform().Position(); }

Vector3Int Tilemap::WorldToCell(Vector3 world) const {
  Vector2 a = Anchor();
  // Floor rather than a bare cast, which rounds towards zero: with the anchor at 0, x = -0.5
  // belongs to cell -1, not cell 0.
  return {static_cast<int32_t>(std::floor(world.x - a.x)), static_cast<int32_t>(std::floor(world.y - a.y)), 0};
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const {
  Vector2 a = Anchor();
  return {a.x + static_cast<float>(cell.x), a.y + static_cast<float>(cell.y), 0};
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const { return CellToWorld(cell) + Vector3{0.5f, 0.5f, 0}; }

void Tilemap::SetTile(Vector3Int cell, std::shared_ptr<const TileBase> tile) {
  // A null tile erases the cell; if it was already empty, the method returns before the signal and
  // listeners hear nothing.
  if (tile)
    m_Cells[cell] = std::move(tile);
  else if (m_Cells.erase(cell) == 0)
    return;
  if (!m_CellChanged.Empty()) m_CellChanged.Emit(cell);
}

const TileBase* Tilemap::GetTile(Vector3Int cell) const {
  auto it = m_Cells.find(cell);
  return it == m_Cells.end() ? nullptr : it->second.get();
}

std::optional<TileLook> Tilemap::GetLook(Vector3Int cell) const {
  const TileBase* tile = GetTile(cell);
  if (!tile) return std::nullopt;
  return tile->GetLook(cell, *this);
}

void Tilemap::ForEachTile(const std::function<void(Vector3Int, const TileBase&)>& action) const {
  for (const auto& [cell, tile] : m_Cells) action(cell, *tile);
}

}  // namespace platform
