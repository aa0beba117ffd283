#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Signal.h"
#include "platform/core/Vector.h"
#include "platform/tilemap/TileBase.h"

namespace platform {

struct CellHash {
  size_t operator()(const Vector3Int& c) const {
    uint64_t h = static_cast<uint32_t>(c.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.z);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

/// A grid of one-unit cells anchored at its object's position, each holding at most one
/// tile asset. Cell (0, 0) spans [0, 1) x [0, 1) from the anchor, y up.
class Tilemap : public Component {
 public:
  /// The cell that contains the world point (z is ignored and comes back 0).
  Vector3Int WorldToCell(Vector3 world) const;
  /// The world position of the cell's lower-left corner.
  Vector3 CellToWorld(Vector3Int cell) const;
  Vector3 GetCellCenterWorld(Vector3Int cell) const;

  void SetTile(Vector3Int cell, std::shared_ptr<const TileBase> tile);
  /// The tile at the cell, or nullptr.
  const TileBase* GetTile(Vector3Int cell) const;
  bool HasTile(Vector3Int cell) const { return GetTile(cell) != nullptr; }
  void ClearTile(Vector3Int cell) { SetTile(cell, nullptr); }
  void ClearAllTiles() {
    m_Cells.clear();
    ++m_ClearCount;
  }
  size_t TileCount() const { return m_Cells.size(); }

  /// The look of the tile at the cell; nothing for an empty cell.
  std::optional<TileLook> GetLook(Vector3Int cell) const;
  /// Every filled cell, in no particular order.
  void ForEachTile(const std::function<void(Vector3Int, const TileBase&)>& action) const;

  /// Called with each cell whose tile is set or cleared (not for ClearAllTiles).
  Signal<Vector3Int>& CellChanged() { return m_CellChanged; }
  /// Grows with every ClearAllTiles: whoever keeps a copy of the cells starts again.
  uint64_t ClearCount() const { return m_ClearCount; }

 private:
  Vector2 Anchor() const;

  std::unordered_map<Vector3Int, std::shared_ptr<const TileBase>, CellHash> m_Cells;
  Signal<Vector3Int> m_CellChanged;
  uint64_t m_ClearCount = 0;
};

}  // namespace platform
