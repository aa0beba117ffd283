#include "platform/render/RenderContext.h"

#include "platform/core/SceneObject.h"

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
  return {x.x - o.x, y.x - o.x, x.y - o.y, y.y - o.y, o.x, o.y};
}

}  // namespace platform
