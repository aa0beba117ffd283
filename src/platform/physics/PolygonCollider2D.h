#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A simple polygon (convex or not) through `points`, moved by `offset`. A concave outline is
/// split into triangles; pieces too thin to have an area are left out of the simulation.
class PolygonCollider2D : public Collider2D {
 public:
  static void Describe(Fields<PolygonCollider2D>& f);
  const std::vector<Vector2>& Points() const { return m_Points; }
  void SetPoints(std::vector<Vector2> points) { Set(m_Points, std::move(points)); }
  void LocalShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool ShapeChanged() const override { return m_Points != m_BuiltPoints; }
  void RememberShape() override { m_BuiltPoints = m_Points; }

 private:
  std::vector<Vector2> m_Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  std::vector<Vector2> m_BuiltPoints;
};

}  // namespace platform
