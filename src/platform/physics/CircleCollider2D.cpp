/*
 * Hands the collider base one local circle, its radius unscaled because the base applies the
 * object's scale itself.
 */
#include "platform/physics/CircleCollider2D.h"

namespace platform {

void CircleCollider2D::Describe(Fields<CircleCollider2D>& f) {
  DescribeBase(f);
  f.Add("radius", &CircleCollider2D::m_Radius);
}

void CircleCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  out.push_back({ColliderShape::Kind::Circle, Offset(), m_Radius, {}});
}

}  // namespace platform
