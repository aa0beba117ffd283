/*
 * Turns an outline of points into convex polygons for the simulation. LocalShapes shifts the
 * points by the offset and makes the ring counter-clockwise, then hands it over whole if it is
 * convex and small enough, or cut into triangles by ear clipping. The winding must be settled
 * first, because every test here reads a positive Cross as a left turn.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <algorithm>

#include <box2d/b2_settings.h>

#include "platform/physics/PolygonMath.h"

namespace platform {

using namespace polygon_math;

namespace {

// Straight corners, where Cross is 0, pass as convex.
bool IsConvex(const std::vector<Vector2>& ccw) {
  for (size_t i = 0; i < ccw.size(); ++i)
    if (Cross(ccw[i], ccw[(i + 1) % ccw.size()], ccw[(i + 2) % ccw.size()]) < 0) return false;
  return true;
}

// Points on an edge count as inside, so an ear that touches another corner is not cut.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon into triangles.
std::vector<std::vector<Vector2>> Triangulate(std::vector<Vector2> ring) {
  std::vector<std::vector<Vector2>> out;
  size_t guard = ring.size() * ring.size() + 8;
  while (ring.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size() && !clipped; ++i) {
      size_t ip = (i + ring.size() - 1) % ring.size(), in = (i + 1) % ring.size();
      Vector2 a = ring[ip], b = ring[i], c = ring[in];
      // A reflex or straight corner is no ear.
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < ring.size() && empty; ++j)
        if (j != ip && j != i && j != in && InTriangle(ring[j], a, b, c)) empty = false;
      if (!empty) continue;
      out.push_back({a, b, c});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) break;  // not simple: what is left goes in whole as its hull
  }
  // Normally the last triangle: five corners lose two ears and leave this third piece.
  out.push_back(std::move(ring));
  return out;
}

}  // namespace

void PolygonCollider2D::Describe(Fields<PolygonCollider2D>& f) {
  DescribeBase(f);
  f.Add("points", &PolygonCollider2D::m_Points);
}

void PolygonCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  if (m_Points.size() < 3) return;
  std::vector<Vector2> ring;
  Vector2 offset = Offset();
  for (Vector2 p : m_Points) ring.push_back(p + offset);
  if (SignedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
  // A convex ring with more corners than Box2D takes in one polygon is triangulated too.
  if (IsConvex(ring) && ring.size() <= b2_maxPolygonVertices) {
    out.push_back({ColliderShape::Kind::Polygon, {}, 0, std::move(ring)});
    return;
  }
  for (auto& piece : Triangulate(std::move(ring))) out.push_back({ColliderShape::Kind::Polygon, {}, 0, std::move(piece)});
}

}  // namespace platform
