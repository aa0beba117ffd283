#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A circle of `radius` centred at `offset`; the radius scales with the larger of the object's
/// x and y scales.
class CircleCollider2D : public Collider2D {
 public:
  static void Describe(Fields<CircleCollider2D>& f);
  float Radius() const { return m_Radius; }
  void SetRadius(float radius) { Set(m_Radius, radius); }
  void LocalShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool ShapeChanged() const override { return m_Radius != m_BuiltRadius; }
  void RememberShape() override { m_BuiltRadius = m_Radius; }

 private:
  float m_Radius = 0.5f;
  float m_BuiltRadius = 0;
};

}  // namespace platform
