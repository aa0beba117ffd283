#include "platform/render/RenderContext.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

Bounds RenderContext::ViewBounds() const {
  Vector2 half = m_View.HalfExtents();
  return {Vector3(m_View.center), Vector3(half)};
}

bool RenderContext::Visible(const Bounds& box) const {
  Vector2 half = m_View.HalfExtents();
  return std::fabs(box.center.x - m_View.center.x) <= box.extents.x + half.x &&
         std::fabs(box.center.y - m_View.center.y) <= box.extents.y + half.y;
}

Affine2D RenderContext::ObjectToWorld(const SceneObject& object) const {
  const Transform& t = object.GetTransform();
  Vector2 o = t.TransformPoint({0, 0, 0}), x = t.TransformPoint({1, 0, 0}), y = t.TransformPoint({0, 1, 0});
  Affine2D map{x.x - o.x, y.x - o.x, x.y - o.y, y.y - o.y, o.x, o.y};
  // The nearest body above the object carries it: drawn where that body is at this moment
  // between two physics steps, the object (and its children) moves smoothly at any frame rate.
  for (const SceneObject* at = &object; at; at = at->ParentObject()) {
    const Rigidbody2D* body = at->GetComponent<Rigidbody2D>();
    if (!body) continue;
    if (body->interpolation != RigidbodyInterpolation2D::Interpolate || !body->IsSimulated()) break;
    Vector2 now = at->GetTransform().Position();
    Vector2 drawn = body->InterpolatedPosition();
    float turn = body->InterpolatedRotation() - at->GetTransform().Rotation();
    if (drawn == now && turn == 0) break;
    map = Affine2D::Translate(drawn) * Affine2D::Rotate(turn) * Affine2D::Translate(-now) * map;
    break;
  }
  return map;
}

}  // namespace platform
