#pragma once
#include <vector>

#include "platform/core/Vector.h"

namespace platform {

/// The area a camera view is kept in: the convex hull of some world points. A concave
/// outline confines to its hull, so a view may show what lies in a notch of the outline.
class ConfinerPolygon {
 public:
  explicit ConfinerPolygon(const std::vector<Vector2>& points);

  /// The view centre nearest to `center` at which the whole view rectangle (half extents
  /// `halfExtents`) lies inside the hull: `center` itself when it already does. Exact for a
  /// view that fits. A view at least as wide as the hull is centred on it across; one at
  /// least as tall stands on the hull's bottom; a view that fits neither way (a thin slanted hull) is
  /// placed where the largest copy of it shrunk about its centre fits.
  Vector2 Confine(Vector2 center, Vector2 halfExtents) const;

  /// Counter-clockwise, without repeated or collinear points.
  const std::vector<Vector2>& Hull() const { return m_Hull; }
  bool Empty() const { return m_Hull.empty(); }

 private:
  struct HalfPlane {
    Vector2 normal;  // outward, unit length
    float offset;    // normal · p ≤ offset inside
  };
  /// The hull's edges moved inwards by the support of a box of those half extents: the
  /// centres at which such a box fits.
  std::vector<HalfPlane> Shrunk(Vector2 halfExtents) const;
  /// The polygon the half-planes cut out of the hull; empty when they leave nothing.
  std::vector<Vector2> Cut(const std::vector<HalfPlane>& planes) const;
  /// Centre on a line where one axis is held: the interval the planes leave along it.
  static bool Interval(const std::vector<HalfPlane>& planes, bool alongY, float at, float& lo, float& hi);

  std::vector<Vector2> m_Hull;
  std::vector<HalfPlane> m_Edges;
  Vector2 m_Min, m_Max;
};

}  // namespace platform
