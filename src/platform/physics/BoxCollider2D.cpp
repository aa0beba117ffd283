#include "platform/physics/BoxCollider2D.h"

namespace platform {

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) {
  DescribeBase(f);
  f.Add("size", &BoxCollider2D::size);
}

void BoxCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  Vector2 h = size * 0.5f;
  out.push_back({ColliderShape::Kind::Polygon, {}, 0,
                 {offset + Vector2(-h.x, -h.y), offset + Vector2(h.x, -h.y), offset + Vector2(h.x, h.y),
                  offset + Vector2(-h.x, h.y)}});
}

}  // namespace platform
