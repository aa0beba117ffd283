#include "platform/render/CameraConfiner2D.h"

#include "platform/core/Transform.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/ConfinerPolygon.h"

namespace platform {

void CameraConfiner2D::Describe(Fields<CameraConfiner2D>& f) { f.Add("boundingShape", &CameraConfiner2D::boundingShape); }

Vector2 CameraConfiner2D::Confine(Vector2 center, Vector2 halfExtents) const {
  const PolygonCollider2D* shape = boundingShape.Get();
  if (!shape || !Enabled()) return center;
  const Transform& t = shape->GetTransform();
  std::vector<Vector2> world;
  world.reserve(shape->Points().size());
  for (Vector2 p : shape->Points()) world.push_back(t.TransformPoint(p + shape->Offset()));
  return ConfinerPolygon(world).Confine(center, halfExtents);
}

}  // namespace platform
