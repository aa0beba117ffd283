#include "platform/render/ConfinerPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr float Epsilon = 1e-4f;

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain; collinear points are dropped.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
  std::sort(points.begin(), points.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 3) return points;
  std::vector<Vector2> hull(points.size() * 2);
  size_t k = 0;
  for (Vector2 p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    Vector2 p = points[i];
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  hull.resize(k - 1);
  return hull;
}

Vector2 ClosestOnSegment(Vector2 a, Vector2 b, Vector2 p) {
  Vector2 ab = b - a;
  float len2 = ab.SqrMagnitude();
  if (len2 <= 0) return a;
  float t = std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

Vector2 ClosestOnPolygon(const std::vector<Vector2>& polygon, Vector2 p) {
  if (polygon.size() == 1) return polygon[0];
  Vector2 best = polygon[0];
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < polygon.size(); ++i) {
    Vector2 q = ClosestOnSegment(polygon[i], polygon[(i + 1) % polygon.size()], p);
    float d = (q - p).SqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = q;
    }
  }
  return best;
}

}  // namespace

ConfinerPolygon::ConfinerPolygon(const std::vector<Vector2>& points) : m_Hull(ConvexHull(points)) {
  if (m_Hull.empty()) return;
  m_Min = m_Max = m_Hull[0];
  for (Vector2 p : m_Hull) {
    m_Min = {std::min(m_Min.x, p.x), std::min(m_Min.y, p.y)};
    m_Max = {std::max(m_Max.x, p.x), std::max(m_Max.y, p.y)};
  }
  if (m_Hull.size() < 3) return;
  for (size_t i = 0; i < m_Hull.size(); ++i) {
    Vector2 a = m_Hull[i], b = m_Hull[(i + 1) % m_Hull.size()];
    Vector2 n = Vector2(b.y - a.y, a.x - b.x).Normalized();
    m_Edges.push_back({n, Vector2::Dot(n, a)});
  }
}

std::vector<ConfinerPolygon::HalfPlane> ConfinerPolygon::Shrunk(Vector2 h) const {
  std::vector<HalfPlane> planes = m_Edges;
  for (HalfPlane& p : planes) p.offset -= h.x * std::abs(p.normal.x) + h.y * std::abs(p.normal.y);
  return planes;
}

std::vector<Vector2> ConfinerPolygon::Cut(const std::vector<HalfPlane>& planes) const {
  std::vector<Vector2> polygon = m_Hull;
  for (const HalfPlane& plane : planes) {
    std::vector<Vector2> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
      Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      float da = Vector2::Dot(plane.normal, a) - plane.offset;
      float db = Vector2::Dot(plane.normal, b) - plane.offset;
      if (da <= Epsilon) kept.push_back(a);
      if ((da < -Epsilon && db > Epsilon) || (da > Epsilon && db < -Epsilon)) kept.push_back(a + (b - a) * (da / (da - db)));
    }
    polygon = std::move(kept);
    if (polygon.empty()) break;
  }
  return polygon;
}

bool ConfinerPolygon::Interval(const std::vector<HalfPlane>& planes, bool alongY, float at, float& lo, float& hi) {
  lo = -std::numeric_limits<float>::max();
  hi = std::numeric_limits<float>::max();
  for (const HalfPlane& p : planes) {
    float fixed = alongY ? p.normal.x : p.normal.y;  // the held coordinate's weight
    float free = alongY ? p.normal.y : p.normal.x;
    float rest = p.offset - fixed * at;
    if (std::abs(free) < 1e-6f) {
      if (rest < -Epsilon) return false;
    } else if (free > 0) {
      hi = std::min(hi, rest / free);
    } else {
      lo = std::max(lo, rest / free);
    }
  }
  return lo <= hi + Epsilon;
}

Vector2 ConfinerPolygon::Confine(Vector2 c, Vector2 h) const {
  if (m_Hull.empty()) return c;
  h = {std::max(h.x, 0.0f), std::max(h.y, 0.0f)};
  // A view taller than the outline stands on its floor: above a level is sky, below it
  // nothing is drawn. A view wider than it is centred.
  Vector2 mid = (m_Min + m_Max) * 0.5f;
  const float standY = m_Min.y + h.y;
  bool holdX = 2 * h.x >= m_Max.x - m_Min.x - Epsilon;
  bool holdY = 2 * h.y >= m_Max.y - m_Min.y - Epsilon;
  if (m_Edges.empty()) {
    // A point or a segment: no area to fit into; each axis on its own.
    auto axis = [](bool hold, float v, float lo, float hi, float half, float m) {
      return hold ? m : std::clamp(v, lo + half, hi - half);
    };
    return {axis(holdX, c.x, m_Min.x, m_Max.x, h.x, mid.x), axis(holdY, c.y, m_Min.y, m_Max.y, h.y, standY)};
  }
  if (holdX && holdY) return {mid.x, standY};
  if (holdX || holdY) {
    // Centred on the held axis; along the other, the view as a line through that centre.
    bool alongY = holdX;
    float at = holdX ? mid.x : mid.y;
    float v = holdX ? c.y : c.x;
    float lo, hi;
    if (Interval(Shrunk(holdX ? Vector2(0, h.y) : Vector2(h.x, 0)), alongY, at, lo, hi)) {
      v = std::clamp(v, lo, std::max(lo, hi));
    } else {
      Interval(m_Edges, alongY, at, lo, hi);  // the hull's own chord there: centred on it
      v = (lo + hi) * 0.5f;
    }
    return holdX ? Vector2(at, v) : Vector2(v, standY);
  }

  std::vector<HalfPlane> planes = Shrunk(h);
  bool inside = std::all_of(planes.begin(), planes.end(),
                            [&](const HalfPlane& p) { return Vector2::Dot(p.normal, c) <= p.offset + Epsilon; });
  if (inside) return c;
  std::vector<Vector2> fit = Cut(planes);
  if (fit.empty()) {
    // Too big for the slant of the hull: the largest shrunk copy of the view that fits.
    float lo = 0, hi = 1;
    for (int i = 0; i < 32; ++i) {
      float s = (lo + hi) * 0.5f;
      (Cut(Shrunk(h * s)).empty() ? hi : lo) = s;
    }
    fit = Cut(Shrunk(h * lo));
    if (fit.empty()) return ClosestOnPolygon(m_Hull, c);
  }
  return ClosestOnPolygon(fit, c);
}

}  // namespace platform
