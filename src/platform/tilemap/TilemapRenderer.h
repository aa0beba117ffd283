#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/tilemap/TileLook.h"

namespace platform {

class Palette;
class Tilemap;

/// Draws the tilemap on its object in the game's look. The map is cut into square chunks
/// whose triangles are made once and kept until a cell in or next to them changes; only the
/// chunks in view are drawn, so the cost follows the screen, not the size of the level.
class TilemapRenderer : public Renderer {
 public:
  static constexpr int ChunkCells = 16;

  /// Width of the dark line along exposed sides, in world units.
  float outlineWidth = 0.07f;

  static void Describe(Fields<TilemapRenderer>& f);

  void Awake() override;
  void OnDestroy() override;
  void Draw(RenderContext& context) const override;

  /// Chunks whose triangles were made in the last Draw (tests, benchmarks).
  int ChunksBuiltLastDraw() const { return m_BuiltLastDraw; }
  int ChunksDrawnLastDraw() const { return m_DrawnLastDraw; }

 private:
  struct ChunkKey {
    int32_t x = 0, y = 0;
    bool operator==(const ChunkKey&) const = default;
  };
  struct ChunkHash {
    size_t operator()(const ChunkKey& k) const {
      return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32) ^ static_cast<uint32_t>(k.y)) *
             0x9E3779B97F4A7C15ull;
    }
  };
  struct Mesh {
    std::vector<Vector2> positions;
    std::vector<Rgba8> colors;
    std::vector<int> indices;
    void Clear() {
      positions.clear();
      colors.clear();
      indices.clear();
    }
  };
  struct Chunk {
    bool dirty = true;
    Mesh base, overlay;  // overlay: outlines and decorations, drawn over every chunk's base
  };

  static ChunkKey KeyOf(Vector3Int cell);
  void MarkChanged(Vector3Int cell);
  void Rescan() const;
  void Build(ChunkKey key, Chunk& chunk) const;
  /// `inside`: the tile's look under its surface (a rule tile's default look), the body of a
  /// grass or spring cell; `open`: the sides with nothing against them.
  void AddCell(Vector3Int cell, const TileLook& look, const TileLook& inside, uint8_t open, Mesh& base, Mesh& overlay) const;

  Ref<Tilemap> m_Tilemap;
  int m_Listener = 0;
  mutable std::unordered_map<ChunkKey, Chunk, ChunkHash> m_Chunks;
  mutable uint64_t m_SeenClears = ~0ull;
  mutable const Palette* m_Palette = nullptr;
  mutable int m_BuiltLastDraw = 0, m_DrawnLastDraw = 0;
};

}  // namespace platform
