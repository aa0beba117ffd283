/*
 * Compares planar and 3D geometry helpers with results worked out by hand on small shapes:
 * triangles, unit squares, a rectangle and diamonds. Tests that span several shapes or points keep
 * them in tables or loops. Several helpers hand results back through reference arguments, and a
 * test reuses the same variables from call to call, so the values checked belong to the call just
 * above and the order of statements matters. Vectors are compared component by component within a
 * tolerance. Rotations are judged by what they do to a vector rather than by their components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/utils/Geometry.h"

using game::utils::Geometry;
using game::utils::Pose;
using game::utils::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

// The tolerance holds per component, so two points may lie slightly further apart than it and
// still pass. These are non-fatal checks, so one mismatch still reports the other two components.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The unit square and a 2 x 1 rectangle in the XZ plane.
const std::vector<Vector3> Square = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
// Runs the opposite way round to Square: its second vertex lies along x, while that of Square lies
// along z. Code that depends on winding would treat the two differently.
const std::vector<Vector3> Rectangle = {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}};

TEST(GeometryTest, PointInTriangleCountsTheBoundaryAsInside) {
  const std::vector<Vector2> triangle = {{0, 3}, {0, 0}, {3, 0}};  // right angle bottom left
  struct Case {
    Vector2 point;
    bool inside;
  };
  // The slope is the line x + y = 3. So {1.5, 1.5} lies on it and counts as inside, {2, 1.1} sums
  // to 3.1 and is outside, and {0.1, 2.8} sums to 2.9 and is inside. {4, 0} and {0, 3.5} lie on
  // the lines of two edges but past their ends.
  const Case cases[] = {{{1, 1}, true},     {{0, 0}, true},      {{0, 3}, true},       {{3, 0}, true},
                        {{0, 1.5f}, true},  {{1.5f, 0}, true},   {{1.5f, 1.5f}, true}, {{2, 1.1f}, false},
                        {{-0.1f, 1}, false}, {{1, -0.1f}, false}, {{4, 0}, false},      {{0, 3.5f}, false},
                        {{-1, -1}, false},  {{0.1f, 2.8f}, true}};
  for (const auto& c : cases) EXPECT_EQ(Geometry::PointInPolygon(c.point, triangle), c.inside) << c.point.x << "," << c.point.y;

  // A 3 x 3 triangle block paints the cells whose centres lie inside or on the slope.
  std::vector<std::pair<int, int>> cells;
  // The centre of cell (x, y) sums to x + y + 1, so cells with x + y up to 2 are painted. Cell (0,
  // 2) has its centre at {0.5, 2.5}, exactly on the slope. With x in the outer loop the pairs come
  // out in the order of the expected list.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      if (Geometry::PointInPolygon({x + 0.5f, y + 0.5f}, triangle)) cells.emplace_back(x, y);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}));

  // Only triangles: the same triangle with a repeated vertex, a square, nothing.
  const std::vector<Vector2> four = {{0, 3}, {0, 0}, {3, 0}, {3, 0}};
  const std::vector<Vector2> square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  // These points lie inside or on a corner of both shapes, so only the number of vertices can make
  // the answer false.
  for (Vector2 p : {Vector2{1, 1}, Vector2{0, 0}, Vector2{0.5f, 0.5f}}) {
    EXPECT_FALSE(Geometry::PointInPolygon(p, four));
    EXPECT_FALSE(Geometry::PointInPolygon(p, square));
    EXPECT_FALSE(Geometry::PointInPolygon(p, {}));
  }
}

TEST(GeometryTest, PointInTriangleWithVerticesOnTheTestLine) {
  // Vertices level with the test point are skipped when counting crossings.
  const std::vector<Vector2> flat = {{0, 0}, {4, 0}, {2, 2}};
  EXPECT_TRUE(Geometry::PointInPolygon({2, 1}, flat));
  // {-1, 0} and {5, 0} are level with both ends of the base, and {-1, 2} is level with the tip. A
  // crossing counted at a vertex could flip the parity and report them as inside.
  EXPECT_FALSE(Geometry::PointInPolygon({-1, 0}, flat));
  EXPECT_FALSE(Geometry::PointInPolygon({5, 0}, flat));
  EXPECT_FALSE(Geometry::PointInPolygon({-1, 2}, flat));
  // The tip itself is on the boundary and so still counts as inside, although its level touches no
  // other part of the triangle.
  EXPECT_TRUE(Geometry::PointInPolygon({2, 2}, flat));
}

TEST(GeometryTest, ClosestTimesOnTwoLines) {
  // Starting from 7 shows that a call on parallel lines writes zeros to both times, besides
  // returning false.
  double s = 7, t = 7;
  EXPECT_FALSE(Geometry::ClosestTimesOnTwoLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, s, t));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 0);
  // Lines crossing at right angles at the origin.
  EXPECT_TRUE(Geometry::ClosestTimesOnTwoLines({-1, 0, 0}, {1, 0, 0}, {0, -2, 0}, {0, 1, 0}, s, t));
  // The times are multiples of the direction vectors: -1 + 1 * 1 = 0 on the first line and -2 + 2
  // * 1 = 0 on the second.
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(t, 2);
  // Skew lines: closest where x = 0 on the first and y = 0 on the second.
  EXPECT_TRUE(Geometry::ClosestTimesOnTwoLines({-3, 0, 0}, {1, 0, 0}, {0, 4, 1}, {0, -2, 0}, s, t));
  // The second direction has length 2, so covering the 4 units from y = 4 down to y = 0 takes a
  // time of 2. The result is a factor and not a distance.
  EXPECT_DOUBLE_EQ(s, 3);
  EXPECT_DOUBLE_EQ(t, 2);
  // In XZ the heights do not count: parallel there, though not in 3D.
  EXPECT_FALSE(Geometry::ClosestTimesOnTwoLinesXZ({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 5, 0}, s, t));
  EXPECT_TRUE(Geometry::ClosestTimesOnTwoLinesXZ({-1, 9, 0}, {1, 0, 0}, {0, -9, -2}, {0, 3, 1}, s, t));
  // Seen from above, {-1, 0} + 1 * {1, 0} and {0, -2} + 2 * {0, 1} both give the origin. In 3D the
  // heights there would be 9 and -9 + 2 * 3 = -3, which does not affect the answer.
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(t, 2);
  // A tolerance makes nearly parallel lines parallel.
  EXPECT_FALSE(Geometry::ClosestTimesOnTwoLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0.001f, 0}, s, t, 1e-3));
}

TEST(GeometryTest, ClosestPointOnLineSegment) {
  struct Case {
    Vector3 point, expected;
  };
  // On the segment from x = 0 to x = 2, a point at x = -1 projects to -0.5 of its length and is
  // held at the start. One at x = 3 projects to 1.5 and is held at the end.
  const Case cases[] = {{{-1, 1, 0}, {0, 0, 0}}, {{1, 5, 0}, {1, 0, 0}}, {{3, -1, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 0, 0}}};
  for (const auto& c : cases) ExpectNear(Geometry::ClosestPointOnLineSegment(c.point, {0, 0, 0}, {2, 0, 0}), c.expected);
  // A segment of no length is its start.
  ExpectNear(Geometry::ClosestPointOnLineSegment({5, 5, 5}, {1, 1, 1}, {1, 1, 1}), {1, 1, 1});
}

TEST(GeometryTest, ClosestPointsOnTwoLineSegments) {
  // A segment is passed as its start and the vector to its end, not as two end points: {-1, 0, 0}
  // with {2, 0, 0} runs from x = -1 to x = 1. The return value says whether the segments are
  // parallel, not whether points were found, so a and b are checked after false as well.
  Vector3 a, b;
  // Crossing segments meet inside both.
  EXPECT_FALSE(Geometry::ClosestPointsOnTwoLineSegments({-1, 0, 0}, {2, 0, 0}, {0, -1, 1}, {0, 2, 0}, a, b));
  ExpectNear(a, {0, 0, 0});
  ExpectNear(b, {0, 0, 1});
  // Beyond the ends: the best endpoint pairing.
  EXPECT_FALSE(Geometry::ClosestPointsOnTwoLineSegments({0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {0, 2, 0}, a, b));
  // The unbounded lines would meet at x = 3, but the first segment stops at x = 1, so its point is
  // held there while the second keeps y = 0.
  ExpectNear(a, {1, 0, 0});
  ExpectNear(b, {3, 0, 0});
  // Parallel and overlapping (same direction): the middle of the overlap.
  EXPECT_TRUE(Geometry::ClosestPointsOnTwoLineSegments({0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {4, 0, 0}, a, b));
  // The segments cover x = 0 to 4 and x = 2 to 6. They share 2 to 4, whose middle is 3.
  ExpectNear(a, {3, 0, 0});
  ExpectNear(b, {3, 1, 0});
  // Parallel and apart: the facing ends.
  EXPECT_TRUE(Geometry::ClosestPointsOnTwoLineSegments({0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {1, 0, 0}, a, b));
  ExpectNear(a, {1, 0, 0});
  ExpectNear(b, {5, 1, 0});
}

TEST(GeometryTest, ClosestEdgesAndApproaches) {
  Vector3 a, b;
  // Without vertices there is no edge to report, hence false.
  EXPECT_FALSE(Geometry::FindClosestEdge({}, {0, 0, 0}, a, b));
  ExpectNear(a, Geometry::KZero);
  EXPECT_TRUE(Geometry::FindClosestEdge(Square, {1.5f, 0, 0.5f}, a, b));
  // The edge comes back in the direction of the vertex list, from {1, 0, 1} to {1, 0, 0}, half a
  // unit from the point.
  ExpectNear(a, {1, 0, 1});
  ExpectNear(b, {1, 0, 0});
  // A corner is nearest to two edges: the first one wins.
  EXPECT_TRUE(Geometry::FindClosestEdge(Square, {-1, 0, -1}, a, b));
  // The corner {0, 0, 0} also belongs to the closing edge from {1, 0, 0}. That edge is equally far
  // away but comes last in the list.
  ExpectNear(a, {0, 0, 0});
  ExpectNear(b, {0, 0, 1});

  // The copy covers x = 3 to 4, which leaves a gap of 2 between the facing sides at x = 1 and x =
  // 3.
  std::vector<Vector3> shifted;
  for (Vector3 v : Square) shifted.push_back(v + Vector3{3, 0, 0});
  Geometry::ClosestPolygonApproach(Square, shifted, a, b);
  EXPECT_NEAR(a.x, 1, 1e-5f);
  EXPECT_NEAR(b.x, 3, 1e-5f);
  // The facing sides are parallel, so many pairs of points are 2 apart. The test asks only that
  // the two chosen points share a z and not which z it is.
  EXPECT_NEAR(a.z, b.z, 1e-5f);
  // The limit is inclusive: a gap of 2 is within a range of 2.0 but not within 1.9.
  EXPECT_TRUE(Geometry::PolygonsWithinRange(Square, shifted, 2.0f));
  EXPECT_FALSE(Geometry::PolygonsWithinRange(Square, shifted, 1.9f));
  // One inside the other is within any range.
  const std::vector<Vector3> inner = {{0.4f, 0, 0.4f}, {0.4f, 0, 0.6f}, {0.6f, 0, 0.6f}, {0.6f, 0, 0.4f}};
  // The range is squared here, so 0.01 stands for a distance of 0.1. The outlines are 0.4 apart,
  // so only containment can make this true, and it must work with the arguments in either order.
  EXPECT_TRUE(Geometry::PolygonsWithinSqRange(inner, Square, 0.01f));
  EXPECT_TRUE(Geometry::PolygonsWithinSqRange(Square, inner, 0.01f));
}

TEST(GeometryTest, PointOnOppositeSideOfPolygon) {
  // The centre is {1, 0, 1}. The expected points are where a line from the given point through
  // that centre leaves the far side: from x = 0.5 it leaves at x = 2, and from z = 1.5 at z = 0.
  const std::vector<Vector3> diamond = {{0, 0, 1}, {1, 0, 2}, {2, 0, 1}, {1, 0, 0}};
  ExpectNear(Geometry::PointOnOppositeSideOfPolygon(diamond, {0.5f, 0, 1}), {2, 0, 1});
  ExpectNear(Geometry::PointOnOppositeSideOfPolygon(diamond, {1, 3, 1.5f}), {1, 0, 0});  // height projected away
  // An edge exactly parallel to the ray answers its start vertex.
  ExpectNear(Geometry::PointOnOppositeSideOfPolygon(Square, {0.2f, 0, 0.5f}), {0, 0, 1});
  // Two vertices make no polygon, so the answer is the zero vector.
  ExpectNear(Geometry::PointOnOppositeSideOfPolygon(std::vector<Vector3>(Square.begin(), Square.begin() + 2), {1, 1, 1}),
             Geometry::KZero);
}

TEST(GeometryTest, PointInPolygon3DAndOnBounds) {
  struct Case {
    Vector3 point;
    bool inside, onBounds;
  };
  // Being on an edge or corner counts as inside too, so {0.5, 0, 1} is true for both. {2, 0, 1} is
  // on the line of the edge z = 1 but past its end, so it is neither.
  const Case cases[] = {{{0.5f, 0, 0.5f}, true, false}, {{0, 0, 0}, true, true},    {{1.5f, 0, 0.5f}, false, false},
                        {{0.5f, 0, 1}, true, true},     {{2, 0, 1}, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Geometry::PointInPolygon3D(c.point, Square), c.inside) << c.point.x << "," << c.point.z;
    EXPECT_EQ(Geometry::PointOnPolygonBoundsXZ(c.point, Square), c.onBounds) << c.point.x << "," << c.point.z;
  }
  // The points tested here coincide with a vertex, yet two vertices make no polygon and a single
  // one has no edge.
  EXPECT_FALSE(Geometry::PointInPolygon3D({0, 0, 0}, std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_FALSE(Geometry::PointOnPolygonBoundsXZ({0, 0, 0}, std::vector<Vector3>{{0, 0, 0}}));
  EXPECT_TRUE(Geometry::PolygonInPolygon(std::vector<Vector3>{{0.5f, 0, 0.5f}}, Square));
  // An empty inner list is rejected instead of passing because there is no vertex to fail.
  EXPECT_FALSE(Geometry::PolygonInPolygon({}, Square));

  struct SegmentCase {
    Vector3 point;
    float epsilon;
    bool on;
  };
  // Height is ignored, so {1, 7, 0} is on the segment. The tolerance widens the segment sideways
  // and also past its ends: with 0.5, both {1, 0, 0.1} and {-0.1, 0, 0} are accepted.
  const SegmentCase segment[] = {{{1, 7, 0}, Geometry::FloatEpsilon, true},  {{2, 0, 0}, Geometry::FloatEpsilon, true},
                                 {{2.1f, 0, 0}, Geometry::FloatEpsilon, false}, {{1, 0, 0.1f}, Geometry::FloatEpsilon, false},
                                 {{1, 0, 0.1f}, 0.5f, true},                 {{-0.1f, 0, 0}, 0.5f, true}};
  for (const auto& c : segment)
    EXPECT_EQ(Geometry::PointOnLineSegmentXZ(c.point, {0, 0, 0}, {2, 0, 0}, c.epsilon), c.on) << c.point.x << "," << c.point.z;
}

TEST(GeometryTest, ConvexHullRunsClockwiseFromTheLeftmostPoint) {
  // The points are given out of order, and {0.5, 0, 0.5} lies inside and must be dropped. Two
  // points share the smallest x, and the hull starts from the one with the smaller z.
  std::vector<Vector3> points = {{1, 0, 0}, {0.5f, 0, 0.5f}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}};
  std::vector<Vector3> hull;
  ASSERT_TRUE(Geometry::ConvexHull2D(points, hull));
  // Fatal on purpose, since the lines below index four entries.
  ASSERT_EQ(hull.size(), 4u);
  ExpectNear(hull[0], {0, 0, 0});
  ExpectNear(hull[1], {0, 0, 1});
  ExpectNear(hull[2], {1, 0, 1});
  ExpectNear(hull[3], {1, 0, 0});

  // The entry already present shows that a refused input leaves the list alone. The later call
  // then brings the size to 1 + 4 = 5.
  std::vector<Vector3> kept = {{9, 9, 9}};
  EXPECT_FALSE(Geometry::ConvexHull2D(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}, kept));
  EXPECT_EQ(kept.size(), 1u);
  // The hull is appended to what the list holds.
  EXPECT_TRUE(Geometry::ConvexHull2D(Square, kept));
  EXPECT_EQ(kept.size(), 5u);
}

TEST(GeometryTest, AreaAndCentroid) {
  // The same outline wound the other way must give the same positive area and the same centroid.
  std::vector<Vector3> reversed(Rectangle.rbegin(), Rectangle.rend());
  EXPECT_FLOAT_EQ(Geometry::ConvexPolygonArea(Rectangle), 2);
  EXPECT_FLOAT_EQ(Geometry::ConvexPolygonArea(reversed), 2);
  EXPECT_FLOAT_EQ(Geometry::ConvexPolygonArea(std::vector<Vector3>(Rectangle.begin(), Rectangle.begin() + 2)), 0);
  ExpectNear(Geometry::PolygonCentroid2D(Rectangle), {1, 0, 0.5f});
  ExpectNear(Geometry::PolygonCentroid2D(reversed), {1, 0, 0.5f});
  // The centroid is the mean of the corners, (0 + 3 + 0) / 3 = 1 in x and likewise in z. The
  // height of 5 is dropped and comes back as 0.
  const std::vector<Vector3> triangle = {{0, 5, 0}, {3, 5, 0}, {0, 5, 3}};
  ExpectNear(Geometry::PolygonCentroid2D(triangle), {1, 0, 1});
}

TEST(GeometryTest, OrientedMinimumBoundingBox) {
  std::vector<Vector3> hull;
  ASSERT_TRUE(Geometry::ConvexHull2D(Rectangle, hull));
  std::array<Vector3, 4> box;
  Vector2 sides = Geometry::OrientedMinimumBoundingBox2D(hull, box);
  // Which of the two sides comes first is left open, so the larger and the smaller are compared
  // instead of x and y.
  EXPECT_NEAR(std::max(sides.x, sides.y), 2, 1e-4f);
  EXPECT_NEAR(std::min(sides.x, sides.y), 1, 1e-4f);
  for (Vector3 corner : Rectangle) {
    bool found = false;
    // The box may start at any corner and run either way, so a match is searched for among the
    // four.
    for (Vector3 b : box) found = found || (b - corner).Magnitude() < 1e-4f;
    EXPECT_TRUE(found) << corner.x << "," << corner.z;
  }
  // A diamond (a square turned 45 degrees) is boxed along its own sides.
  const std::vector<Vector3> diamond = {{0, 0, 1}, {1, 0, 2}, {2, 0, 1}, {1, 0, 0}};
  // ConvexHull2D appends, so without this the rectangle's corners would stay in the hull of the
  // diamond.
  hull.clear();
  ASSERT_TRUE(Geometry::ConvexHull2D(diamond, hull));
  sides = Geometry::OrientedMinimumBoundingBox2D(hull, box);
  // The sides are the square root of 2, which gives an area of 2. A box along the axes would
  // measure 2 x 2 = 4.
  EXPECT_NEAR(sides.x * sides.y, 2, 1e-3f);
}

TEST(GeometryTest, ProjectionAndRotations) {
  // The first argument is the normal and the second a point of the plane, here y = 1. A normal of
  // length 2 gives the same result as a unit one, and a zero normal leaves the point as it is.
  ExpectNear(Geometry::ProjectPointOnPlane({0, 2, 0}, {0, 1, 0}, {3, 5, 4}), {3, 1, 4});
  ExpectNear(Geometry::ProjectPointOnPlane({0, 0, 0}, {0, 1, 0}, {3, 5, 4}), {3, 5, 4});

  const std::vector<Vector3> box = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  ExpectNear(Geometry::RotationForBox(box) * Vector3{1, 0, 0}, {0, 0, 1});

  // In x and z this acts as a half turn about the vertical.
  ExpectNear(Geometry::KVerticalCorrection * Vector3{1, 0, 2}, {-1, 0, -2});

  // Up stays up; forward is chosen at right angles to it.
  for (Quaternion rot : {Quaternion{}, Quaternion::AngleAxis(30, {1, 0, 0}), Quaternion::AngleAxis(80, {0, 0, 1})}) {
    Quaternion kept = Geometry::NormalizeRotationKeepingUp(rot);
    ExpectNear(kept * Geometry::KUp, rot * Geometry::KUp);
    // The sum is the dot product of the new forward and the old up, which is zero when they are at
    // right angles.
    EXPECT_NEAR(std::abs((kept * Geometry::KForward).x * (rot * Geometry::KUp).x +
                         (kept * Geometry::KForward).y * (rot * Geometry::KUp).y +
                         (kept * Geometry::KForward).z * (rot * Geometry::KUp).z),
                0, 1e-4f);
  }
  // Even the default rotation gets a new forward, so a caller can rely on up being kept but not on
  // the heading.
  ExpectNear(Geometry::NormalizeRotationKeepingUp({}) * Geometry::KForward, {-1, 0, 0});

  Pose plane{{1, 2, 3}, Quaternion::AngleAxis(90, {0, 1, 0})};
  Pose uv = Geometry::PolygonUVPoseFromPlanePose(plane);
  ExpectNear(uv.position, Geometry::KZero);
  // With default poses the UV is the negated x and z of the vertex.
  Vector2 p = Geometry::PolygonVertexToUV({1, 0, 2}, Pose{}, Pose{});
  EXPECT_NEAR(p.x, -1, 1e-5f);
  EXPECT_NEAR(p.y, -2, 1e-5f);
  // The plane's own origin lies at {1, 2, 3} in the world, which is also where the UV pose sits,
  // so the result is zero whatever the plane's rotation.
  p = Geometry::PolygonVertexToUV({0, 0, 0}, plane, Pose{{1, 2, 3}, {}});
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.y, 0, 1e-5f);
}

}  // namespace
