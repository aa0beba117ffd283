#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vector.h"

namespace platform {

/// An 8-bit RGBA pixel.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};

Rgba8 ToRgba8(Color color);

/// A picture drawn in memory with SDL's software renderer on a surface: no window, no
/// display, no video driver. Coordinates are pixels, y down; colours blend by their alpha.
class SoftwareCanvas {
 public:
  /// Throws std::runtime_error when SDL cannot make the surface.
  SoftwareCanvas(int width, int height);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
  SoftwareCanvas(SoftwareCanvas&&) noexcept;
  SoftwareCanvas& operator=(SoftwareCanvas&&) noexcept;

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }

  void Clear(Color color);
  void FillRect(float x, float y, float w, float h, Color color);
  void DrawRect(float x, float y, float w, float h, Color color, float thickness = 1);
  void DrawLine(Vector2 from, Vector2 to, Color color);
  /// A convex polygon, filled as a fan from its first point.
  void FillPolygon(const std::vector<Vector2>& points, Color color);
  void DrawPolygon(const std::vector<Vector2>& points, Color color);
  /// Text with its top-left corner at (x, y); nothing when no font is available.
  void DrawText(float x, float y, const std::string& text, Color color, int pointSize = 13);
  /// Whether DrawText can draw (SDL_ttf and the DejaVu font are present).
  bool HasFont() const;

  Rgba8 Pixel(int x, int y) const;
  /// Rows top to bottom, four bytes per pixel (r, g, b, a).
  std::vector<uint8_t> Pixels() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
  int m_Width, m_Height;
};

}  // namespace platform
