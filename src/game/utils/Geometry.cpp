/*
 * Provides quaternion rotations and polygon queries, many of them flattened to the XZ plane.
 * ClosestTimes solves the nearest approach of two lines and underlies the segment, polygon and
 * caliper code; Normalized gives zero for tiny vectors, which callers use to detect degenerate
 * input. A minimum box comes from passing the output of ConvexHull2D to
 * OrientedMinimumBoundingBox2D, and the box's corner order is what RotationForBox expects. Those
 * first two functions share static scratch containers, so calls to the same one must not overlap
 * between threads.
 */
#include "game/utils/Geometry.h"

#include <algorithm>
#include <cmath>

#include "game/utils/MathUtility.h"

namespace game::utils {

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float Pi = 3.14159265358979f;

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float DotXZ(Vector3 a, Vector3 b) { return a.x * b.x + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float SqrMagnitude(Vector3 v) { return Dot(v, v); }
Vector3 Normalized(Vector3 v) {
  float m = v.Magnitude();
  return m > 1e-5f ? v / m : Vector3{};
}
// Rounding can push the cosine of two unit vectors just past 1, where acos would give NaN.
float SafeAcos(float c) { return std::acos(std::clamp(c, -1.0f, 1.0f)); }
// The index wraps, so the last edge runs back to the first vertex and closes the polygon.
Vector3 Edge(Geometry::Polygon p, size_t i) { return p[(i + 1) % p.size()] - p[i]; }

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = Normalized(axis);
  // A quaternion holds half the angle, hence 360 and not 180: for 180 degrees half is Pi / 2 and w
  // comes out near 0.
  float half = degrees * Pi / 360.0f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Normalizing {cross, 1 + dot} gives the half-angle rotation without trigonometry. From +x to +z,
// the cross product is (0, -1, 0) and the dot product 0, so the result is (0, -0.707, 0, 0.707), a
// quarter turn about -y. A zero vector on either side gives no rotation.
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = Normalized(from), t = Normalized(to);
  float d = Dot(f, t);
  // Near -1 both the cross product and 1 + d vanish, and the division by m below would blow up.
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis at right angles to `from`.
    Vector3 axis = Cross({1, 0, 0}, f);
    // `from` lies along x itself, so its cross product with x is useless as an axis.
    if (SqrMagnitude(axis) < 1e-6f) axis = Cross({0, 1, 0}, f);
    return AngleAxis(180, axis);
  }
  Vector3 c = Cross(f, t);
  Quaternion q{c.x, c.y, c.z, 1 + d};
  float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

// Builds a right-handed basis with z along forward and x at right angles to up, then converts it.
// Only forward is matched exactly; up just settles the spin about it.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 z = Normalized(forward);
  if (SqrMagnitude(z) == 0) return {};
  Vector3 x = Normalized(Cross(up, z));
  // up is zero or parallel to forward. World y stands in, unless forward is itself nearly
  // vertical, in which case x does.
  if (SqrMagnitude(x) == 0) x = Normalized(Cross(std::abs(z.y) < 0.99f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}, z));
  Vector3 y = Cross(z, x);
  // Rotation matrix with columns x, y, z to a quaternion.
  float m00 = x.x, m11 = y.y, m22 = z.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch solves first for a component that is well away from zero, since the others are
  // divided by s, four times that component. For the identity the trace is 3, so s is 4 and w is
  // 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1) * 2;
    q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, s / 4};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {s / 4, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(y.x + x.y) / s, s / 4, (z.y + y.z) / s, (z.x - x.z) / s};
  } else {
    float s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(z.x + x.z) / s, (z.y + y.z) / s, s / 4, (x.y - y.x) / s};
  }
  return q;
}

// The product applies o first, then this rotation.
Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates by v + 2w(u x v) + 2u x (u x v), which holds for unit quaternions only; another length
// would distort the vector.
Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

// Half a turn about the vertical flips the signs of x and z: (1, 0, 2) becomes (-1, 0, -2).
const Quaternion Geometry::KVerticalCorrection = Quaternion::AngleAxis(180, Geometry::KUp);
std::vector<Vector3> Geometry::KHullEdgeDirections;
std::set<int32_t> Geometry::KHullIndices;

// Projects onto the line and clamps to the ends. On a segment from x = 0 to x = 4, a point at x =
// 3 gives p = 3 and lands inside; one at x = 6 gives 36 > 16 and returns b. A segment of no length
// returns a.
Vector3 Geometry::ClosestPointOnLineSegment(Vector3 point, Vector3 a, Vector3 b) {
  Vector3 d = Normalized(b - a);
  float p = Dot(point - a, d);
  if (p < 0) return a;
  // p is not negative here, so comparing squares is enough and saves a square root.
  if (p * p > SqrMagnitude(b - a)) return b;
  return a + d * p;
}

namespace {

// Finds s and t that minimize the distance between pa + u * s and pb + v * t, as the given dot
// product measures it. With pa (0, 0, 0), u (2, 0, 0), pb (1, -1, 0) and v (0, 1, 0), denom is 4,
// s is 0.5 and t is 1: both reach (1, 0, 0). s and t are multiples of u and v, not distances.
template <class DotFn>
bool ClosestTimes(Vector3 pa, Vector3 u, Vector3 pb, Vector3 v, double& s, double& t, double parallelTest, DotFn dot) {
  Vector3 w = pa - pb;
  double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
  double denom = a * c - b * b;
  // denom is |u|² |v|² sin² of the angle between them, so the threshold depends on the vectors'
  // lengths as well as on the angle.
  if (std::abs(denom) < parallelTest) {
    s = t = 0;
    return false;
  }
  s = (b * e - c * d) / denom;
  t = (a * e - b * d) / denom;
  return true;
}

// Widening before the multiplication keeps digits that denom, a difference of similar products,
// would otherwise lose.
double Dot3(Vector3 a, Vector3 b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }
double DotXZ64(Vector3 a, Vector3 b) { return double(a.x) * b.x + double(a.z) * b.z; }

}  // namespace

bool Geometry::ClosestTimesOnTwoLines(Vector3 positionA, Vector3 velocityA, Vector3 positionB, Vector3 velocityB,
                                      double& s, double& t, double parallelTest) {
  return ClosestTimes(positionA, velocityA, positionB, velocityB, s, t, parallelTest, Dot3);
}

bool Geometry::ClosestTimesOnTwoLinesXZ(Vector3 positionA, Vector3 velocityA, Vector3 positionB, Vector3 velocityB,
                                        double& s, double& t, double parallelTest) {
  return ClosestTimes(positionA, velocityA, positionB, velocityB, s, t, parallelTest, DotXZ64);
}

bool Geometry::ClosestPointsOnTwoLineSegments(Vector3 a, Vector3 aLineVector, Vector3 b, Vector3 bLineVector,
                                              Vector3& resultA, Vector3& resultB, double parallelTest) {
  double s, t;
  bool parallel = !ClosestTimesOnTwoLines(a, aLineVector, b, bLineVector, s, t, parallelTest);
  // Parallel lines report s = t = 0 and so fail this test; they go on to the endpoint pairs below.
  if (s > 0 && s <= 1 && t > 0 && t <= 1) {
    resultA = a + aLineVector * static_cast<float>(s);
    resultB = b + bLineVector * static_cast<float>(t);
    return false;
  }
  Vector3 aEnd = a + aLineVector, bEnd = b + bLineVector;
  // When the lines' nearest points are not inside both segments, an end of one segment is part of
  // the closest pair, so four candidates suffice.
  const std::pair<Vector3, Vector3> pairs[] = {{a, ClosestPointOnLineSegment(a, b, bEnd)},
                                               {aEnd, ClosestPointOnLineSegment(aEnd, b, bEnd)},
                                               {ClosestPointOnLineSegment(b, a, aEnd), b},
                                               {ClosestPointOnLineSegment(bEnd, a, aEnd), bEnd}};
  float best = std::numeric_limits<float>::max();
  for (const auto& [pa, pb] : pairs) {
    float dist = (pa - pb).Magnitude();
    // The address test accepts the first pair whatever its distance, so both results are set even
    // if dist is NaN.
    if (&pa == &pairs[0].first || dist < best) {
      best = dist;
      resultA = pa;
      resultB = pb;
    }
  }
  if (parallel) {
    float g = aLineVector.Magnitude();
    Vector3 da = Normalized(aLineVector), db = Normalized(bLineVector);
    if (Dot(aLineVector, bLineVector) > 0) {
      float i = Dot(bEnd - a, da) / 2;
      if (i > 0 && i < g) {
        resultA = a + da * i;
        resultB = bEnd - db * i;
      }
    } else {
      float i = Dot(aEnd - bEnd, da) / 2;
      if (i > 0 && i < g) {
        resultA = aEnd - da * i;
        resultB = bEnd - db * i;
      }
    }
  }
  return parallel;
}

// Compares squared distances to each edge, the closing one included. On a tie, as when a shared
// corner is nearest, the earlier edge stays. An empty polygon gives false and zero vertices.
bool Geometry::FindClosestEdge(Polygon vertices, Vector3 point, Vector3& vertexA, Vector3& vertexB) {
  vertexA = vertexB = KZero;
  if (vertices.empty()) return false;
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vector3 a = vertices[i], b = vertices[(i + 1) % vertices.size()];
    float d = SqrMagnitude(point - ClosestPointOnLineSegment(point, a, b));
    if (i == 0 || d < best) {
      best = d;
      vertexA = a;
      vertexB = b;
    }
  }
  return true;
}

Vector3 Geometry::PointOnOppositeSideOfPolygon(Polygon vertices, Vector3 point) {
  if (vertices.size() < 3) return KZero;
  Vector3 n = Normalized(Cross(vertices[1] - vertices[0], vertices[2] - vertices[0]));
  Vector3 c;
  for (Vector3 v : vertices) c += v;
  // This is the plain average of the vertices, not the area centroid.
  c = c / static_cast<float>(vertices.size());
  Vector3 p = point - c;
  // Drops the part of the offset that sticks out of the polygon's plane, so the direction stays in
  // that plane.
  if (SqrMagnitude(n) >= FloatEpsilon) p = p - n * Dot(p, n);
  Vector3 direction = p * -100.0f;
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vector3 e = Edge(vertices, i);
    double s, t;
    ClosestTimesOnTwoLines(vertices[i], e, c, direction, s, t);
    if (s >= 0 && s <= 1 && t >= 0) return vertices[i] + e * static_cast<float>(s);
  }
  return KZero;
}

// Tries each edge of A against each edge of B, so the cost grows with the product of their sizes.
// Only outlines are measured: a polygon lying inside another still gets a distance above zero.
void Geometry::ClosestPolygonApproach(Polygon verticesA, Polygon verticesB, Vector3& pointA, Vector3& pointB,
                                      float parallelTest) {
  pointA = pointB = KZero;
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < verticesA.size(); ++i) {
    for (size_t j = 0; j < verticesB.size(); ++j) {
      Vector3 ra, rb;
      bool parallel = ClosestPointsOnTwoLineSegments(verticesA[i], Edge(verticesA, i), verticesB[j],
                                                     Edge(verticesB, j), ra, rb, parallelTest);
      float dist = (ra - rb).Magnitude();
      // Parallel pairs are favoured by parallelTest. With a best of 1.0 and a test of 0.1, a
      // parallel pair at 1.05 is taken and best becomes 0.95, so a later corner pair at 0.97 does
      // not displace it.
      if (parallel ? dist - best < parallelTest : dist < best) {
        best = parallel ? dist - parallelTest : dist;
        pointA = ra;
        pointB = rb;
      }
    }
  }
}

// Accepts triangles only. The vertices are shifted so that the point is the origin, and the edges
// crossing the positive x axis are counted: an odd count means inside. A point on an edge counts
// as inside.
bool Geometry::PointInPolygon(Vector2 testPoint, std::span<const Vector2> vertices) {
  if (vertices.size() != 3) return false;
  auto zero = [](float v) { return MathUtility::ApproximatelyZero(v); };
  Vector2 rel[3];
  for (size_t i = 0; i < 3; ++i) rel[i] = vertices[i] - testPoint;

  bool below = false;
  // Starts from the side of the last vertex that is off the axis. Vertices on the axis never
  // change `below`, so a ray through a corner is not counted twice.
  for (int i = 2; i >= 0; --i) {
    if (!zero(rel[i].y)) {
      below = rel[i].y < 0;
      break;
    }
  }
  int crossings = 0;
  Vector2 previous = rel[2];
  for (Vector2 v : rel) {
    Vector2 edge = v - previous;
    float cross = (v.x - previous.x) * v.y - v.x * (v.y - previous.y);
    // A zero cross product puts the point on the edge's line. It is between the ends when neither
    // is farther away than the edge is long.
    if (zero(cross) && previous.SqrMagnitude() <= edge.SqrMagnitude() && v.SqrMagnitude() <= edge.SqrMagnitude())
      return true;
    if (!zero(v.y) && (v.y < 0) != below) {
      below = v.y < 0;
      // This is where the edge meets the x axis: from (1, -1) to (3, 1) it gives 4 / 2 = 2, a
      // crossing on the positive side.
      if ((previous.x * v.y - previous.y * v.x) / (v.y - previous.y) > 0) ++crossings;
    }
    previous = v;
  }
  return crossings % 2 == 1;
}

// Adds up the angles under which the point sees the edges. Within a convex polygon they make a
// full turn, such as four times 90 degrees at the centre of a square; from outside or off the
// plane they make less.
bool Geometry::PointInPolygon3D(Vector3 testPoint, Polygon vertices) {
  if (vertices.size() < 3) return false;
  double sum = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vector3 a = vertices[i] - testPoint, b = vertices[(i + 1) % vertices.size()] - testPoint;
    float m = SqrMagnitude(a) * SqrMagnitude(b);
    // The point is practically on a vertex, where the angle is undefined and the division would
    // fail.
    if (m <= MathUtility::EpsilonScaled()) return true;
    sum += SafeAcos(Dot(a, b) / std::sqrt(m));
  }
  return std::abs(static_cast<float>(sum) - KTwoPi) < 0.01f;
}

// A zero normal leaves the point where it is.
Vector3 Geometry::ProjectPointOnPlane(Vector3 planeNormal, Vector3 planePoint, Vector3 point) {
  Vector3 n = Normalized(planeNormal);
  return point - n * Dot(point - planePoint, n);
}

// Wraps the points in XZ, from the lowest x (then lowest z) towards +z, the direction in which the
// box function expects its hull. The hull is appended to what the list already holds, and on
// failure the list is cut back to its old length.
bool Geometry::ConvexHull2D(Polygon points, std::vector<Vector3>& hull) {
  if (points.size() < 3) return false;
  const float eps = MathUtility::EpsilonScaled();
  KHullIndices.clear();
  int32_t start = 0;
  for (int32_t i = 1; i < static_cast<int32_t>(points.size()); ++i) {
    if (std::abs(points[i].x - points[start].x) < eps) {
      if (points[i].z < points[start].z) start = i;
    } else if (points[i].x < points[start].x) {
      start = i;
    }
  }
  const size_t firstAppended = hull.size();
  int32_t current = start;
  // A hull has at most as many vertices as there are points; more means the walk went round
  // in circles on degenerate input.
  for (size_t steps = 0; steps < points.size(); ++steps) {
    hull.push_back(points[current]);
    KHullIndices.insert(current);
    int32_t candidate = 0;
    Vector3 cur = points[current];
    for (int32_t i = 1; i < static_cast<int32_t>(points.size()); ++i) {
      // Used points are skipped except the start, which must stay eligible or the walk could never
      // close.
      if (i == current || (i != start && KHullIndices.count(i))) continue;
      Vector3 cand = points[candidate], q = points[i];
      float m = (cand.z - cur.z) * (q.x - cur.x) - (cand.x - cur.x) * (q.z - cur.z);
      if (std::abs(m) >= eps) {
        // Negative means q lies further to the outside than the candidate: seen from the origin,
        // with a candidate at x = 1 and q at z = 1, m is -1 and q takes over.
        if (m < 0) candidate = i;
      } else if ((q - cur).Magnitude() > (cand - cur).Magnitude()) {
        // On one line the farther point wins, which leaves points in the middle of an edge out of
        // the hull.
        candidate = i;
      }
    }
    if (candidate == start) return true;
    current = candidate;
  }
  hull.resize(firstAppended);
  return false;
}

// Weights each edge's midpoint sum by its cross product; the sign cancels, so winding does not
// matter. For (0, 0), (3, 0), (0, 3) in XZ only the middle edge counts: sum is 9, cx and cz are
// 27, and the centroid is (1, 1). The polygon needs an area, since sum is the divisor.
Vector3 Geometry::PolygonCentroid2D(Polygon vertices) {
  double sum = 0, cx = 0, cz = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vector3 a = vertices[i], b = vertices[(i + 1) % vertices.size()];
    double c = double(a.x) * b.z - double(a.z) * b.x;
    sum += c;
    cx += (double(a.x) + b.x) * c;
    cz += (double(a.z) + b.z) * c;
  }
  return {static_cast<float>(cx / (3 * sum)), 0, static_cast<float>(cz / (3 * sum))};
}

// Rotates four calipers around a convex hull, because a smallest box has a side along one of the
// hull's edges. The hull must run in ConvexHull2D's order to match the starting directions. The
// first size returned is the side from corner 0 to corner 3, the second that from corner 0 to
// corner 1. An empty hull leaves boundingBox untouched.
Vector2 Geometry::OrientedMinimumBoundingBox2D(Polygon hull, std::array<Vector3, 4>& boundingBox) {
  const int32_t n = static_cast<int32_t>(hull.size());
  if (n == 0) return {};
  struct Slot {
    int32_t index = 0;
    Vector3 direction, corner;
  };
  std::array<Slot, 4> slots;
  slots[0].direction = {0, 0, 1};
  slots[1].direction = {1, 0, 0};
  slots[2].direction = {0, 0, -1};
  slots[3].direction = {-1, 0, 0};
  // Each caliper starts at the extreme vertex of its side: lowest x, highest z, highest x, lowest
  // z.
  for (int32_t i = 1; i < n; ++i) {
    if (hull[i].x < hull[slots[0].index].x) slots[0].index = i;
    if (hull[i].z > hull[slots[1].index].z) slots[1].index = i;
    if (hull[i].x > hull[slots[2].index].x) slots[2].index = i;
    if (hull[i].z < hull[slots[3].index].z) slots[3].index = i;
  }
  KHullEdgeDirections.clear();
  for (int32_t i = 0; i < n; ++i) KHullEdgeDirections.push_back(Normalized(Edge(hull, i)));

  double best = std::numeric_limits<double>::max();
  for (int32_t step = 0; step < n; ++step) {
    // Ties go to slot 1, then 3, then 2, then 4.
    constexpr int order[] = {0, 2, 1, 3};
    int chosen = order[0];
    float smallest = std::numeric_limits<float>::max();
    for (int k : order) {
      // This is how far the caliper must turn to lie along the edge leaving its vertex; the
      // smallest turn skips no edge.
      float angle = SafeAcos(DotXZ(slots[k].direction, KHullEdgeDirections[slots[k].index]));
      if (angle < smallest) {
        smallest = angle;
        chosen = k;
      }
    }
    // References in cyclic order from the chosen slot let RotateCalipers update the slots in
    // place, whichever side leads.
    Slot &a = slots[chosen], &b = slots[(chosen + 1) % 4], &c = slots[(chosen + 2) % 4], &d = slots[(chosen + 3) % 4];
    RotateCalipers(KHullEdgeDirections[a.index], hull, a.index, b.index, c.index, d.index, a.direction,
                   b.direction, c.direction, d.direction, a.corner, b.corner, c.corner, d.corner);
    // The product of squared sides is the squared area, which ranks the boxes the same way without
    // square roots.
    double measure = double(SqrMagnitude(slots[0].corner - slots[1].corner)) *
                     double(SqrMagnitude(slots[0].corner - slots[3].corner));
    if (measure < best) {
      boundingBox = {slots[3].corner, slots[2].corner, slots[1].corner, slots[0].corner};
      best = measure;
    }
  }
  return {(boundingBox[0] - boundingBox[3]).Magnitude(), (boundingBox[0] - boundingBox[1]).Magnitude()};
}

// Lays side A along alignEdge and derives the other three from it. Of the indices only indexA is
// read; B, C and D are found again by walking the hull, and the calipers and corners are pure
// output.
void Geometry::RotateCalipers(Vector3 alignEdge, Polygon vertices, int32_t& indexA, int32_t& indexB, int32_t& indexC,
                              int32_t& indexD, Vector3& caliperA, Vector3& caliperB, Vector3& caliperC,
                              Vector3& caliperD, Vector3& cornerA, Vector3& cornerB, Vector3& cornerC,
                              Vector3& cornerD) {
  const int32_t n = static_cast<int32_t>(vertices.size());
  caliperA = alignEdge;
  caliperB = {alignEdge.z, 0, -alignEdge.x};
  caliperC = -caliperA;
  caliperD = -caliperB;
  // A's edge is used up, so its index moves to the far end and the next round considers the
  // following edge.
  indexA = (indexA + 1) % n;
  // Walks from `from` along `along` while the crossings with lines of direction `across`
  // through the next vertices move forward; the last vertex reached goes to `next`.
  auto side = [&](int32_t from, Vector3 along, Vector3 across, int32_t& next) {
    Vector3 o = vertices[from];
    int32_t j = from;
    double previous = 0;
    // The bound ends the walk on degenerate hulls whose crossings would keep advancing.
    for (int32_t guard = 0; guard <= n; ++guard) {
      next = j;
      j = (j + 1) % n;
      double s, t;
      ClosestTimesOnTwoLinesXZ(o, along, vertices[j], across, s, t);
      // Written as a negation so that NaN stops the walk too.
      if (!(s > previous)) break;
      previous = s;
    }
    return o + along * static_cast<float>(previous);
  };
  cornerA = side(indexA, caliperA, caliperD, indexB);
  cornerB = side(indexB, caliperB, caliperA, indexC);
  cornerC = side(indexC, caliperC, caliperB, indexD);
  // A rectangle's fourth corner follows from the other three: (2, 0) + (0, 2) - (2, 2) = (0, 0).
  cornerD = cornerC + cornerA - cornerB;
}

// Takes corners in the order the box function writes them and turns +x onto the side from corner 0
// to corner 3, the one its first size measures. At least four vertices are required.
Quaternion Geometry::RotationForBox(Polygon vertices) {
  return Quaternion::FromToRotation({1, 0, 0}, vertices[3] - vertices[0]);
}

// Measures the XZ outline only, in either winding: a square with side 2 sums to 8 and gives 4.
float Geometry::ConvexPolygonArea(Polygon vertices) {
  if (vertices.size() < 3) return 0;
  float sum = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vector3 a = vertices[i], b = vertices[(i + 1) % vertices.size()];
    sum += a.x * b.z - a.z * b.x;
  }
  return std::abs(sum) / 2;
}

bool Geometry::PolygonInPolygon(Polygon polygonA, Polygon polygonB) {
  // all_of is true for an empty range, so the empty polygon has to be ruled out first.
  if (polygonA.empty()) return false;
  return std::all_of(polygonA.begin(), polygonA.end(), [&](Vector3 v) { return PointInPolygon3D(v, polygonB); });
}

bool Geometry::PolygonsWithinSqRange(Polygon polygonA, Polygon polygonB, float maxSqDistance) {
  Vector3 a, b;
  // With a test of 0 no pair counts as parallel. Exactly parallel edges then divide by zero, and
  // the infinity or NaN fails the range check, leaving the endpoint pairs to decide.
  ClosestPolygonApproach(polygonA, polygonB, a, b, 0);
  if (SqrMagnitude(a - b) <= maxSqDistance) return true;
  // Outlines can be far apart while one polygon contains the other, which counts as within range.
  return PolygonInPolygon(polygonA, polygonB) || PolygonInPolygon(polygonB, polygonA);
}

bool Geometry::PolygonsWithinRange(Polygon polygonA, Polygon polygonB, float maxDistance) {
  return PolygonsWithinSqRange(polygonA, polygonB, maxDistance * maxDistance);
}

bool Geometry::PointOnLineSegmentXZ(Vector3 testPoint, Vector3 lineStart, Vector3 lineEnd, float epsilon) {
  Vector3 d = lineEnd - lineStart, v = testPoint - lineStart;
  // The cross product is the offset times the segment's length, so epsilon is no plain distance:
  // at length 10, an epsilon of 0.1 admits offsets below 0.01.
  if (std::abs(v.x * d.z - v.z * d.x) >= epsilon) return false;
  float along = DotXZ(v, d);
  return -epsilon <= along && along <= DotXZ(d, d) + epsilon;
}

bool Geometry::PointOnPolygonBoundsXZ(Vector3 testPoint, Polygon vertices, float epsilon) {
  if (vertices.size() < 2) return false;
  for (size_t i = 0; i < vertices.size(); ++i) {
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero at i =
    // 0, where the closing edge is tested.
    size_t from = (i + vertices.size() - 1) % vertices.size();
    if (PointOnLineSegmentXZ(testPoint, vertices[from], vertices[i], epsilon)) return true;
  }
  return false;
}

// Keeps where the rotation sends KUp and replaces its spin about that direction, so planes with
// the same normal get the same axes.
Quaternion Geometry::NormalizeRotationKeepingUp(Quaternion rot) {
  Vector3 u = Normalized(rot * KUp);
  // The usual forward is KUp's projection onto the plane, reversed. It shrinks to nothing as u
  // nears the vertical, so KForward x u takes over there.
  Vector3 forward = std::abs(u.y) > KMostlyVertical ? Cross(KForward, u) : Cross(u, Cross(u, KUp));
  return Quaternion::LookRotation(forward, u);
}

// The zero position measures UVs from the world origin rather than the plane's own, so equally
// oriented planes share one grid.
Pose Geometry::PolygonUVPoseFromPlanePose(Pose pose) { return {KZero, NormalizeRotationKeepingUp(pose.rotation)}; }

// Takes the vertex from plane space to world space, then into the UV pose's frame, and reads x and
// z there after the half turn.
Vector2 Geometry::PolygonVertexToUV(Vector3 vertexPos, Pose planePose, Pose uvPose) {
  Vector3 w = planePose.position + planePose.rotation * vertexPos;
  Vector3 l = uvPose.rotation.Inverse() * (w - uvPose.position);
  Vector3 c = KVerticalCorrection * l;
  return {c.x, c.z};
}

}  // namespace game::utils
