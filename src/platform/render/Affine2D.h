#pragma once
#include <cmath>

#include "platform/core/Vector.h"

namespace platform {

/// A 2D affine map: p' = (a·x + b·y + tx, c·x + d·y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;

  constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  /// This map after `inner`: (this ∘ inner)(p) = this(inner(p)).
  constexpr Affine2D operator*(const Affine2D& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
            a * m.tx + b * m.ty + tx, c * m.tx + d * m.ty + ty};
  }
  static constexpr Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2D Rotate(float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    return {cs, -sn, sn, cs, 0, 0};
  }
  /// The factor by which lengths grow (the geometric mean of the axes' scales).
  float LengthScale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

}  // namespace platform
