#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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
    // Mixed down to the low bits, which a power-of-two table uses.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(h ^ (h >> 33));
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
  void ClearAllTiles();
  size_t TileCount() const { return m_Count; }

  /// The look of the tile at the cell; nothing for an empty cell.
  std::optional<TileLook> GetLook(Vector3Int cell) const;
  /// Every filled cell, in no particular order.
  void ForEachTile(const std::function<void(Vector3Int, const TileBase&)>& action) const;

  /// Called with each cell whose tile is set or cleared (not for ClearAllTiles).
  Signal<Vector3Int>& CellChanged() { return m_CellChanged; }
  /// Grows with every ClearAllTiles: whoever keeps a copy of the cells starts again.
  uint64_t ClearCount() const { return m_ClearCount; }

 private:
  // Cells live in one open-addressed table (linear probing, power-of-two size) and name
  // their tile by its place in a palette: a level of thousands of cells is a few blocks of
  // memory to fill and free, not a node per cell.
  struct Slot {
    Vector3Int cell;
    uint32_t tile = 0;  // palette place + 1; 0: empty
  };
  struct PaletteEntry {
    std::shared_ptr<const TileBase> tile;
    size_t cells = 0;
  };

  Vector2 Anchor() const;
  size_t Find(Vector3Int cell) const;  // the cell's slot, or the empty slot where it would go
  uint32_t PaletteIndex(std::shared_ptr<const TileBase> tile);
  void Release(uint32_t tile);
  void EraseSlot(size_t at);
  void Grow();

  std::vector<Slot> m_Slots;
  size_t m_Count = 0;
  std::vector<PaletteEntry> m_Palette;
  std::unordered_map<const TileBase*, uint32_t> m_PaletteIndex;
  std::vector<uint32_t> m_FreePalette;
  Signal<Vector3Int> m_CellChanged;
  uint64_t m_ClearCount = 0;
};

}  // namespace platform
