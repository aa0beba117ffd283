#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/SafeArea.h"

namespace platform {
namespace {

// Per-axis scale and offset: canvas = a * local + b.
struct AxisMap {
  Vector2 a{1, 1}, b{0, 0};
  Vector2 Apply(Vector2 p) const { return {a.x * p.x + b.x, a.y * p.y + b.y}; }
  // This map after scaling by s about the point p.
  AxisMap ScaledAbout(Vector2 p, Vector2 s) const {
    return {{a.x * s.x, a.y * s.y}, {a.x * (p.x - p.x * s.x) + b.x, a.y * (p.y - p.y * s.y) + b.y}};
  }
};

struct Placed {
  UiRect rect;   // unscaled, in the frame of the parent's contents
  AxisMap self;  // from this element's contents' frame to the canvas
};

Placed Place(const RectTransform& element);

// The rectangle children lay out in, and the map from their frame to the canvas.
Placed ParentFrame(const RectTransform& element) {
  Transform* parent = element.GetTransform().Parent();
  for (; parent; parent = parent->Parent()) {
    SceneObject& object = parent->GetObject();
    if (auto* rect = object.GetComponent<RectTransform>()) return Place(*rect);
    if (auto* canvas = object.GetComponent<Canvas>()) return {canvas->Area(), {}};
  }
  return {{{0, 0}, {0, 0}}, {}};
}

Placed Place(const RectTransform& element) {
  Placed parent = ParentFrame(element);
  const Vector3 position = element.GetTransform().LocalPosition(), scale = element.GetTransform().LocalScale();
  UiRect rect;
  Transform* up = element.GetTransform().Parent();
  const LayoutGroup* group = up ? up->GetObject().GetComponent<LayoutGroup>() : nullptr;
  Canvas* canvas = element.GetObject().GetComponent<SafeArea>() ? element.FindCanvas() : nullptr;
  if (canvas) {
    rect = canvas->SafeArea();
  } else if (group && group->IsActiveAndEnabled() && group->Controls(element)) {
    rect = group->SlotOf(element, parent.rect);
    rect.min += Vector2{position.x, position.y};
    rect.max += Vector2{position.x, position.y};
  } else {
    const Vector2 size = parent.rect.Size();
    const Vector2 lo = parent.rect.min + Vector2{size.x * element.anchorMin.x, size.y * element.anchorMin.y};
    const Vector2 hi = parent.rect.min + Vector2{size.x * element.anchorMax.x, size.y * element.anchorMax.y};
    const Vector2 span = hi - lo;
    const Vector2 own = span + element.sizeDelta;
    const Vector2 at = lo + Vector2{span.x * element.pivot.x, span.y * element.pivot.y} + Vector2{position.x, position.y};
    rect.min = at - Vector2{own.x * element.pivot.x, own.y * element.pivot.y};
    rect.max = rect.min + own;
  }
  const Vector2 pivotPoint = rect.min + Vector2{rect.Size().x * element.pivot.x, rect.Size().y * element.pivot.y};
  return {rect, parent.self.ScaledAbout(pivotPoint, {scale.x, scale.y})};
}

}  // namespace

void RectTransform::Describe(Fields<RectTransform>& f) {
  f.Add("anchorMin", &RectTransform::anchorMin)
      .Add("anchorMax", &RectTransform::anchorMax)
      .Add("pivot", &RectTransform::pivot)
      .Add("sizeDelta", &RectTransform::sizeDelta);
}

Vector2 RectTransform::AnchoredPosition() const {
  Vector3 p = GetTransform().LocalPosition();
  return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Vector3 p = GetTransform().LocalPosition();
  GetTransform().SetLocalPosition({position.x, position.y, p.z});
}

UiRect RectTransform::Rect() const {
  Placed placed = Place(*this);
  Vector2 a = placed.self.Apply(placed.rect.min), b = placed.self.Apply(placed.rect.max);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

float RectTransform::LossyScale() const {
  float scale = 1;
  for (Transform* t = &GetTransform(); t; t = t->Parent()) {
    if (t->GetObject().GetComponent<Canvas>()) break;
    scale *= std::fabs(t->LocalScale().y);
  }
  return scale;
}

Canvas* RectTransform::FindCanvas() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto* canvas = t->GetObject().GetComponent<Canvas>()) return canvas;
  return nullptr;
}

}  // namespace platform
