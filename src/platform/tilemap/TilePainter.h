#pragma once
#include "platform/tilemap/TileLook.h"

namespace platform {

class SoftwareCanvas;
class Tilemap;

/// Draws tile looks: the shape in the palette colour, with a darker band along each edge of
/// the edge mask.
class TilePainter {
 public:
  /// The look in the square of `size` pixels whose top-left corner is (x, y).
  static void Paint(SoftwareCanvas& canvas, const TileLook& look, float x, float y, float size);
  /// Every tile of the map; `cellPixels` pixels per cell, and the world point `origin` (the
  /// picture's top-left corner, y up) at pixel (0, 0).
  static void PaintTilemap(SoftwareCanvas& canvas, const Tilemap& tilemap, Vector2 origin, float cellPixels);
  static Color EdgeColor(Color fill);
};

}  // namespace platform
