#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A simple polygon (convex or not) through `points`, moved by `offset`. A concave outline is
/// split into triangles; pieces too thin to have an area are left out of the simulation.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  static void Describe(Fields<PolygonCollider2D>& f);
  void LocalShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool ShapeChanged() const override { return points != m_BuiltPoints; }
  void RememberShape() override { m_BuiltPoints = points; }

 private:
  std::vector<Vector2> m_BuiltPoints;
};

}  // namespace platform
