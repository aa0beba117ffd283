#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform {

/// A rectangle in canvas units (y up, origin at the canvas's bottom-left corner).
struct UiRect {
  Vector2 min, max;
  Vector2 Size() const { return max - min; }
  Vector2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Inside(const UiRect& outer, float tolerance = 0.01f) const {
    return min.x >= outer.min.x - tolerance && min.y >= outer.min.y - tolerance && max.x <= outer.max.x + tolerance &&
           max.y <= outer.max.y + tolerance;
  }
};

/// Where an interface element sits within its parent's rectangle. The anchors are shares of
/// the parent's rectangle (0 to 1 each way): equal anchors pin a point, unequal ones stretch.
/// The element's anchored position is its transform's local position (x, y) in canvas units:
/// the offset of its pivot from the anchor point, so moving a panel is moving its transform
/// and timelines animate it like any object. sizeDelta is the size beyond the anchors' span.
/// The transform's local scale scales the element about its pivot.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  static void Describe(Fields<RectTransform>& f);

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  /// The element's rectangle in canvas units, from its parents' rectangles, the layout
  /// groups it sits in and its canvas's size at the last layout (Canvas::Layout); scales of
  /// the element and its parents are applied about their pivots.
  UiRect Rect() const;
  /// The product of the element's and its parents' vertical scales up to the canvas: how much
  /// bigger than designed it shows (a panel popping in), for texts to scale with it.
  float LossyScale() const;
  /// The nearest Canvas at or above the element, or nullptr.
  class Canvas* FindCanvas() const;
};

}  // namespace platform
