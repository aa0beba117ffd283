#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Graphics;
class Canvas;
class Painter;

/// What a graphic draws with: a painter whose world units are canvas units (y up), the
/// canvas, the alpha of the groups above it and the real time (for animated looks).
struct UiDrawContext {
  Graphics& graphics;
  Painter& painter;
  const Canvas& canvas;
  float alpha = 1;
  double realTime = 0;
};

/// The base of everything an interface draws: a tinted element drawn by its canvas, in
/// hierarchy order (children over their parents, later siblings over earlier ones). A graphic
/// with raycastTarget on catches pointer presses over its rectangle for the handlers on its
/// object and its parents.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = false;

  template <class T>
  static void DescribeBase(Fields<T>& f) {
    f.Add("color", &T::color).Add("raycastTarget", &T::raycastTarget);
  }

  Color* TintColor() override { return &color; }
  RectTransform* Rect() const { return GetObject().template GetComponent<RectTransform>(); }
  /// Draws the graphic in its element's rectangle.
  virtual void DrawGraphic(UiDrawContext& context) const = 0;
};

}  // namespace platform
