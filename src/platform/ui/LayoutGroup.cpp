#include "platform/ui/LayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutElement.h"

namespace platform {
namespace {

Vector2 PreferredSize(const RectTransform& child) {
  Vector2 size = child.sizeDelta;
  if (auto* e = child.GetObject().GetComponent<LayoutElement>()) {
    if (e->preferredWidth >= 0) size.x = e->preferredWidth;
    if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    if (e->minWidth >= 0) size.x = std::max(size.x, e->minWidth);
    if (e->minHeight >= 0) size.y = std::max(size.y, e->minHeight);
  }
  return size;
}

}  // namespace

void LayoutGroup::Describe(Fields<LayoutGroup>& f) {
  f.Add("direction", &LayoutGroup::direction)
      .Add("spacing", &LayoutGroup::spacing)
      .Add("paddingLeft", &LayoutGroup::paddingLeft)
      .Add("paddingRight", &LayoutGroup::paddingRight)
      .Add("paddingTop", &LayoutGroup::paddingTop)
      .Add("paddingBottom", &LayoutGroup::paddingBottom)
      .Add("alignment", &LayoutGroup::alignment)
      .Add("stretchAcross", &LayoutGroup::stretchAcross);
}

bool LayoutGroup::Controls(const RectTransform& child) const {
  if (!child.GetObject().ActiveSelf()) return false;
  auto* e = child.GetObject().GetComponent<LayoutElement>();
  return !(e && e->ignoreLayout);
}

UiRect LayoutGroup::SlotOf(const RectTransform& child, const UiRect& area) const {
  const bool vertical = direction == LayoutDirection::Vertical;
  const UiRect inner{area.min + Vector2{paddingLeft, paddingBottom}, area.max - Vector2{paddingRight, paddingTop}};
  // The run's length, then where it starts.
  float total = 0, before = 0;
  bool found = false;
  int count = 0;
  for (SceneObject* o : GetTransform().Children()) {
    auto* rect = o->GetComponent<RectTransform>();
    if (!rect || !Controls(*rect)) continue;
    Vector2 size = PreferredSize(*rect);
    if (count++ > 0) total += spacing;
    if (rect == &child) {
      before = total;
      found = true;
    }
    total += vertical ? size.y : size.x;
  }
  if (!found) return area;
  const float room = vertical ? inner.Size().y : inner.Size().x;
  const float lead = alignment == LayoutAlign::Start ? 0 : alignment == LayoutAlign::Center ? (room - total) * 0.5f : room - total;
  const Vector2 size = PreferredSize(child);
  UiRect slot;
  if (vertical) {
    float top = inner.max.y - lead - before;
    float w = stretchAcross ? inner.Size().x : size.x;
    float x = stretchAcross ? inner.min.x : inner.Center().x - w * 0.5f;
    slot = {{x, top - size.y}, {x + w, top}};
  } else {
    float left = inner.min.x + lead + before;
    float h = stretchAcross ? inner.Size().y : size.y;
    float y = stretchAcross ? inner.min.y : inner.Center().y - h * 0.5f;
    slot = {{left, y}, {left + size.x, y + h}};
  }
  return slot;
}

}  // namespace platform
