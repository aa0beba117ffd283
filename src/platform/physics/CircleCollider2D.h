#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A circle of `radius` centred at `offset`; the radius scales with the larger of the object's
/// x and y scales.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

  static void Describe(Fields<CircleCollider2D>& f);
  void LocalShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool ShapeChanged() const override { return radius != m_BuiltRadius; }
  void RememberShape() override { m_BuiltRadius = radius; }

 private:
  float m_BuiltRadius = 0;
};

}  // namespace platform
