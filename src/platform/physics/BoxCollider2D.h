#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A box of `size` centred at `offset` in the object's local space.
class BoxCollider2D : public Collider2D {
 public:
  static void Describe(Fields<BoxCollider2D>& f);
  Vector2 Size() const { return m_Size; }
  void SetSize(Vector2 size) { Set(m_Size, size); }
  void LocalShapes(std::vector<ColliderShape>& out) const override;

 protected:
  bool ShapeChanged() const override { return m_Size != m_BuiltSize; }
  void RememberShape() override { m_BuiltSize = m_Size; }

 private:
  Vector2 m_Size{1, 1};
  Vector2 m_BuiltSize;
};

}  // namespace platform
