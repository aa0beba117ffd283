/*
 * Gives the collider base what is particular to a box: its size field and four corners, halved
 * around the offset, as one counter-clockwise polygon.
 */
#include "platform/physics/BoxCollider2D.h"

namespace platform {

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) {
  DescribeBase(f);
  f.Add("size", &BoxCollider2D::m_Size);
}

void BoxCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  Vector2 h = m_Size * 0.5f;
  Vector2 offset = Offset();
  out.push_back({ColliderShape::Kind::Polygon, {}, 0,
                 {offset + Vector2(-h.x, -h.y), offset + Vector2(h.x, -h.y), offset + Vector2(h.x, h.y),
                  offset + Vector2(-h.x, h.y)}});
}

}  // namespace platform
