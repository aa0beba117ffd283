#pragma once
#include <algorithm>

#include "platform/core/Vector.h"

namespace platform {

/// An axis-aligned box in world space. 2D shapes have a z extent of 0.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size on each axis

  Vector3 Size() const { return extents * 2.0f; }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }

  static Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  bool Contains(Vector2 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
};

}  // namespace platform
