#include "platform/render/ScreenOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/RenderContext.h"

namespace platform {

void ScreenOverlay::Describe(Fields<ScreenOverlay>& f) {
  DescribeBase(f);
  f.Add("color", &ScreenOverlay::color).Add("holeRadius", &ScreenOverlay::holeRadius).Add("softEdge", &ScreenOverlay::softEdge);
}

void ScreenOverlay::Draw(RenderContext& context) const {
  if (color.a <= 0.001f) return;
  Painter& painter = context.GetPainter();
  painter.SetModel({});
  const Bounds view = context.ViewBounds();
  const Vector2 lo = view.Min(), hi = view.Max();
  if (holeRadius <= 0) {
    // Two triangles of their own: SDL's software renderer fills a rectangle-shaped pair of
    // one colour several times slower.
    painter.Triangle(lo, {hi.x, lo.y}, hi, color);
    painter.Triangle(lo, hi, {lo.x, hi.y}, color);
    return;
  }
  Affine2D m = context.ObjectToWorld(GetObject());
  Vector2 c{m.tx, m.ty};
  float radius = holeRadius * std::fabs(GetTransform().LossyScale().x);
  // Out to the farthest corner of the view, so the ring covers all of it.
  float far = 0;
  for (Vector2 corner : {lo, hi, Vector2{lo.x, hi.y}, Vector2{hi.x, lo.y}}) far = std::max(far, Vector2::Distance(c, corner));
  if (radius >= far) return;
  const int steps = 4;
  float soft = std::min(softEdge, std::max(radius, 0.0f));
  for (int k = 0; k < steps; ++k) {
    float a = color.a * (k + 1) / (steps + 1);
    painter.Ring(c, radius - soft + soft * k / steps, radius - soft + soft * (k + 1) / steps, {color.r, color.g, color.b, a});
  }
  painter.Ring(c, std::max(radius, 0.0f), far + 1, color);
}

}  // namespace platform
