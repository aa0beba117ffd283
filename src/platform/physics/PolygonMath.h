#pragma once
#include <vector>

#include "platform/core/Vector.h"

namespace platform::polygon_math {

/// Twice the signed area of the triangle o, a, b: positive when counter-clockwise.
inline float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

/// Positive for a counter-clockwise ring.
inline float SignedArea(const std::vector<Vector2>& ring) {
  float a = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    Vector2 p = ring[i], q = ring[(i + 1) % ring.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5f * a;
}

}  // namespace platform::polygon_math
