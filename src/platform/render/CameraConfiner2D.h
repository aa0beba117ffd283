#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/physics/PolygonCollider2D.h"

namespace platform {

/// Keeps the view of the virtual camera on its object inside a polygon collider's outline
/// (in world space, as the collider's object is placed now). The view is kept inside the
/// outline's convex hull: exactly for a convex outline, while a concave one confines to its
/// hull. A view wider than the outline is centred on it; one taller stands on its bottom. Without a
/// shape, or while disabled, nothing is confined.
class CameraConfiner2D : public Component {
 public:
  Ref<PolygonCollider2D> boundingShape;

  static void Describe(Fields<CameraConfiner2D>& f);

  PolygonCollider2D* BoundingShape() const { return boundingShape.Get(); }
  void SetBoundingShape(PolygonCollider2D* shape) { boundingShape = shape; }

  /// The view centre nearest to `center` at which a view of those half extents lies inside
  /// the shape; `center` itself without a shape.
  Vector2 Confine(Vector2 center, Vector2 halfExtents) const;
};

}  // namespace platform
