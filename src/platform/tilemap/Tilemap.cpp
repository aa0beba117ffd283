/*
 * Stores a sparse grid of tiles in a hash table of slots, where each filled slot refers to a
 * counted entry in a palette of shared tiles. SetTile is the one path that fills or empties a
 * cell: it grows the table, moves the palette counts and then signals the change. Lookups probe
 * the table and follow the slot's number, one more than the palette position, to the tile.
 */
#include "platform/tilemap/Tilemap.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

Vector2 Tilemap::Anchor() const { return GetTransform().Position(); }

// Floor rather than a plain cast, which rounds towards zero: 0.5 left of the anchor is cell -1,
// not 0.
Vector3Int Tilemap::WorldToCell(Vector3 world) const {
  Vector2 a = Anchor();
  return {static_cast<int32_t>(std::floor(world.x - a.x)), static_cast<int32_t>(std::floor(world.y - a.y)), 0};
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const {
  Vector2 a = Anchor();
  return {a.x + static_cast<float>(cell.x), a.y + static_cast<float>(cell.y), 0};
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const { return CellToWorld(cell) + Vector3{0.5f, 0.5f, 0}; }

// Needs a non-empty table with at least one free slot, or the probe would never end; SetTile keeps
// a quarter free.
size_t Tilemap::Find(Vector3Int cell) const {
  const size_t mask = m_Slots.size() - 1;
  for (size_t at = CellHash()(cell) & mask;; at = (at + 1) & mask)
    if (m_Slots[at].tile == 0 || m_Slots[at].cell == cell) return at;
}

// Cells are placed afresh because the wider mask changes their home slots; palette numbers stay
// valid.
void Tilemap::Grow() {
  std::vector<Slot> old = std::move(m_Slots);
  m_Slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& s : old)
    if (s.tile) m_Slots[Find(s.cell)] = s;
}

uint32_t Tilemap::PaletteIndex(std::shared_ptr<const TileBase> tile) {
  auto [it, fresh] = m_PaletteIndex.try_emplace(tile.get(), 0);
  if (fresh) {
    if (m_FreePalette.empty()) {
      m_Palette.emplace_back();
      it->second = static_cast<uint32_t>(m_Palette.size());
    } else {
      it->second = m_FreePalette.back();
      m_FreePalette.pop_back();
    }
    m_Palette[it->second - 1].tile = std::move(tile);
  }
  ++m_Palette[it->second - 1].cells;
  return it->second;
}

// A tile no cell holds any more is let go, as a map of cells would.
void Tilemap::Release(uint32_t tile) {
  PaletteEntry& entry = m_Palette[tile - 1];
  if (--entry.cells > 0) return;
  // The key is the tile's raw pointer, so it must be erased before the reset clears it.
  m_PaletteIndex.erase(entry.tile.get());
  entry.tile.reset();
  m_FreePalette.push_back(tile);
}

// Backward-shift deletion: the cells after it that probed past this slot move up, so that
// no search stops early and no tombstones pile up.
void Tilemap::EraseSlot(size_t at) {
  const size_t mask = m_Slots.size() - 1;
  m_Slots[at].tile = 0;
  for (size_t next = (at + 1) & mask; m_Slots[next].tile; next = (next + 1) & mask) {
    // With 64 slots, a hole at 62 and next at 1, a cell with home 62 moves back; one with home 63
    // stays, as its search starts past the hole.
    size_t home = CellHash()(m_Slots[next].cell) & mask;
    // Movable when its home is not in the cyclic range (at, next].
    bool movable = at <= next ? (home <= at || home > next) : (home <= at && home > next);
    if (!movable) continue;
    m_Slots[at] = m_Slots[next];
    m_Slots[next].tile = 0;
    at = next;
  }
}

void Tilemap::SetTile(Vector3Int cell, std::shared_ptr<const TileBase> tile) {
  if (tile) {
    // 64 slots take 48 tiles: for the 49th, 196 > 192 doubles the table. An empty table grows here
    // too.
    if ((m_Count + 1) * 4 > m_Slots.size() * 3) Grow();
    Slot& slot = m_Slots[Find(cell)];
    if (!slot.tile || m_Palette[slot.tile - 1].tile != tile) {
      uint32_t index = PaletteIndex(std::move(tile));
      if (slot.tile) Release(slot.tile);
      else ++m_Count;
      slot.cell = cell;
      slot.tile = index;
    }
  } else {
    if (m_Count == 0) return;
    size_t at = Find(cell);
    if (!m_Slots[at].tile) return;
    Release(m_Slots[at].tile);
    EraseSlot(at);
    --m_Count;
  }
  // Also reached when the cell already held this tile, but not when an empty cell is cleared.
  if (!m_CellChanged.Empty()) m_CellChanged.Emit(cell);
}

void Tilemap::ClearAllTiles() {
  m_Slots.clear();
  m_Count = 0;
  m_Palette.clear();
  m_PaletteIndex.clear();
  m_FreePalette.clear();
  ++m_ClearCount;
}

const TileBase* Tilemap::GetTile(Vector3Int cell) const {
  // Find cannot run on a table without slots, as before the first tile or after ClearAllTiles.
  if (m_Count == 0) return nullptr;
  const Slot& slot = m_Slots[Find(cell)];
  return slot.tile ? m_Palette[slot.tile - 1].tile.get() : nullptr;
}

std::optional<TileLook> Tilemap::GetLook(Vector3Int cell) const {
  const TileBase* tile = GetTile(cell);
  if (!tile) return std::nullopt;
  return tile->GetLook(cell, *this);
}

// The action must not set or clear tiles, since that can reallocate or shift the slots being
// walked.
void Tilemap::ForEachTile(const std::function<void(Vector3Int, const TileBase&)>& action) const {
  for (const Slot& s : m_Slots)
    if (s.tile) action(s.cell, *m_Palette[s.tile - 1].tile);
}

}  // namespace platform
