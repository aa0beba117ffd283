#include "platform/tilemap/TilePainter.h"

#include <algorithm>
#include <vector>

#include "platform/render/SoftwareCanvas.h"
#include "platform/tilemap/Tilemap.h"

namespace platform {

Color TilePainter::EdgeColor(Color fill) { return {fill.r * 0.55f, fill.g * 0.55f, fill.b * 0.55f, fill.a}; }

void TilePainter::Paint(SoftwareCanvas& canvas, const TileLook& look, float x, float y, float size) {
  const Vector2 tl{x, y}, tr{x + size, y}, bl{x, y + size}, br{x + size, y + size};
  switch (look.shape) {
    case TileShape::Square:
      canvas.FillRect(x, y, size, size, look.color);
      break;
    case TileShape::TriangleBottomLeft:
      canvas.FillPolygon({tl, bl, br}, look.color);
      break;
    case TileShape::TriangleBottomRight:
      canvas.FillPolygon({tr, bl, br}, look.color);
      break;
    case TileShape::TriangleTopLeft:
      canvas.FillPolygon({tl, tr, bl}, look.color);
      break;
    case TileShape::TriangleTopRight:
      canvas.FillPolygon({tl, tr, br}, look.color);
      break;
    case TileShape::Spikes: {
      const int spikes = 3;
      float w = size / spikes;
      for (int i = 0; i < spikes; ++i)
        canvas.FillPolygon({{x + i * w, y + size}, {x + (i + 0.5f) * w, y + size * 0.2f}, {x + (i + 1) * w, y + size}},
                           look.color);
      break;
    }
  }
  if (look.edges == 0) return;
  const float band = std::max(1.0f, size / 8);
  const Color edge = EdgeColor(look.color);
  if (look.edges & EdgeTop) canvas.FillRect(x, y, size, band, edge);
  if (look.edges & EdgeBottom) canvas.FillRect(x, y + size - band, size, band, edge);
  if (look.edges & EdgeLeft) canvas.FillRect(x, y, band, size, edge);
  if (look.edges & EdgeRight) canvas.FillRect(x + size - band, y, band, size, edge);
}

void TilePainter::PaintTilemap(SoftwareCanvas& canvas, const Tilemap& tilemap, Vector2 origin, float cellPixels) {
  tilemap.ForEachTile([&](Vector3Int cell, const TileBase& tile) {
    Vector3 corner = tilemap.CellToWorld(cell);
    float px = (corner.x - origin.x) * cellPixels;
    float py = (origin.y - corner.y - 1) * cellPixels;
    Paint(canvas, tile.GetLook(cell, tilemap), px, py, cellPixels);
  });
}

}  // namespace platform
