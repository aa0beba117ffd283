#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A box of `size` centred at `offset` in the object's local space.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1, 1};

  static void Describe(Fields<BoxCollider2D>& f);
  void LocalShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool ShapeChanged() const override { return size != m_BuiltSize; }
  void RememberShape() override { m_BuiltSize = size; }

 private:
  Vector2 m_BuiltSize;
};

}  // namespace platform
