#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <span>
#include <vector>

#include "platform/core/Vector.h"

namespace game::utils {

/// A rotation as a unit quaternion (x, y, z, w); the identity by default.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static Quaternion AngleAxis(float degrees, platform::Vector3 axis);
  /// The shortest rotation that turns `from` onto `to`.
  static Quaternion FromToRotation(platform::Vector3 from, platform::Vector3 to);
  /// The rotation whose +Z axis points along forward and whose +Y axis is as close to up as
  /// it can be.
  static Quaternion LookRotation(platform::Vector3 forward, platform::Vector3 up);
  Quaternion Inverse() const { return {-x, -y, -z, w}; }

  Quaternion operator*(const Quaternion& o) const;
  platform::Vector3 operator*(platform::Vector3 v) const;
};

/// A position with a rotation.
struct Pose {
  platform::Vector3 position;
  Quaternion rotation;
};

/// Geometric routines over 2D and 3D vectors. Routines named "XZ" or "2D" that take 3D
/// vectors work in the horizontal plane (x and z). A polygon is a list of vertices closed
/// from the last back to the first. Normalising gives the zero vector for lengths of 1e-5
/// or less.
class Geometry {
 public:
  Geometry() = delete;

  using Vector2 = platform::Vector2;
  using Vector3 = platform::Vector3;
  using Polygon = std::span<const Vector3>;

  static constexpr double DoubleEpsilon = std::numeric_limits<double>::denorm_min();
  static constexpr float FloatEpsilon = std::numeric_limits<float>::denorm_min();

  static constexpr float KTwoPi = 6.2831855f;
  static constexpr Vector3 KUp{0, 1, 0};
  static constexpr Vector3 KForward{0, 0, 1};
  static constexpr Vector3 KZero{0, 0, 0};
  static const Quaternion KVerticalCorrection;  // half a turn about KUp
  static constexpr float KMostlyVertical = 0.95f;
  /// Scratch lists shared by ConvexHull2D and OrientedMinimumBoundingBox2D: neither may run
  /// on two threads at once, nor one inside the other.
  static std::vector<Vector3> KHullEdgeDirections;
  static std::set<int32_t> KHullIndices;

  static Vector3 ClosestPointOnLineSegment(Vector3 point, Vector3 a, Vector3 b);
  /// The times s, t of the closest points of positionA + s velocityA and positionB + t
  /// velocityB; false with s = t = 0 for lines parallel within parallelTest.
  static bool ClosestTimesOnTwoLines(Vector3 positionA, Vector3 velocityA, Vector3 positionB, Vector3 velocityB,
                                     double& s, double& t, double parallelTest = DoubleEpsilon);
  static bool ClosestTimesOnTwoLinesXZ(Vector3 positionA, Vector3 velocityA, Vector3 positionB, Vector3 velocityB,
                                       double& s, double& t, double parallelTest = DoubleEpsilon);
  /// Nearest points of the segments a -> a + aLineVector and b -> b + bLineVector; true when
  /// the segments are parallel.
  static bool ClosestPointsOnTwoLineSegments(Vector3 a, Vector3 aLineVector, Vector3 b, Vector3 bLineVector,
                                             Vector3& resultA, Vector3& resultB, double parallelTest = DoubleEpsilon);
  /// The endpoints of the edge nearest the point (the first wins ties); false for no vertices.
  static bool FindClosestEdge(Polygon vertices, Vector3 point, Vector3& vertexA, Vector3& vertexB);
  /// A boundary point across the centroid from `point`; zero for fewer than 3 vertices.
  static Vector3 PointOnOppositeSideOfPolygon(Polygon vertices, Vector3 point);
  /// The nearest pair of points of the two boundaries; both polygons need a vertex.
  static void ClosestPolygonApproach(Polygon verticesA, Polygon verticesB, Vector3& pointA, Vector3& pointB,
                                     float parallelTest = 0);
  /// Crossing-number test for triangles: false for any other vertex count; the boundary is
  /// inside.
  static bool PointInPolygon(Vector2 testPoint, std::span<const Vector2> vertices);
  /// Angle-sum test.
  static bool PointInPolygon3D(Vector3 testPoint, Polygon vertices);
  static Vector3 ProjectPointOnPlane(Vector3 planeNormal, Vector3 planePoint, Vector3 point);
  /// Gift wrapping in XZ, clockwise from the leftmost point, appended to hull; false (and
  /// nothing appended) for fewer than 3 points.
  static bool ConvexHull2D(Polygon points, std::vector<Vector3>& hull);
  static Vector3 PolygonCentroid2D(Polygon vertices);
  /// The smallest-area rectangle around a hull from ConvexHull2D, by rotating calipers;
  /// answers its side lengths.
  static Vector2 OrientedMinimumBoundingBox2D(Polygon convexHull, std::array<Vector3, 4>& boundingBox);
  /// One caliper step of the bounding-box search.
  static void RotateCalipers(Vector3 alignEdge, Polygon vertices, int32_t& indexA, int32_t& indexB, int32_t& indexC,
                             int32_t& indexD, Vector3& caliperA, Vector3& caliperB, Vector3& caliperC,
                             Vector3& caliperD, Vector3& cornerA, Vector3& cornerB, Vector3& cornerC,
                             Vector3& cornerD);
  /// The shortest rotation turning (1, 0, 0) onto vertices[3] - vertices[0].
  static Quaternion RotationForBox(Polygon vertices);
  static float ConvexPolygonArea(Polygon vertices);
  static bool PolygonInPolygon(Polygon polygonA, Polygon polygonB);
  static bool PolygonsWithinSqRange(Polygon polygonA, Polygon polygonB, float maxSqDistance);
  static bool PolygonsWithinRange(Polygon polygonA, Polygon polygonB, float maxDistance);
  static bool PointOnLineSegmentXZ(Vector3 testPoint, Vector3 lineStart, Vector3 lineEnd,
                                   float epsilon = FloatEpsilon);
  static bool PointOnPolygonBoundsXZ(Vector3 testPoint, Polygon vertices, float epsilon = FloatEpsilon);
  static Quaternion NormalizeRotationKeepingUp(Quaternion rot);
  static Pose PolygonUVPoseFromPlanePose(Pose pose);
  static Vector2 PolygonVertexToUV(Vector3 vertexPos, Pose planePose, Pose uvPose);
};

}  // namespace game::utils
