/*
 * Draws a text centred on its object, or on a point of the view, by turning its size into whole
 * font points for the current view. The same text, points and weight go to measuring and to
 * drawing, so the measured extent centres what is drawn.
 */
#include "platform/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/RenderContext.h"

namespace platform {

void TextRenderer::Describe(Fields<TextRenderer>& f) {
  DescribeBase(f);
  f.Add("text", &TextRenderer::text)
      .Add("size", &TextRenderer::size)
      .Add("color", &TextRenderer::color)
      .Add("bold", &TextRenderer::bold)
      .Add("pulse", &TextRenderer::pulse)
      .Add("shadow", &TextRenderer::shadow)
      .Add("screenSpace", &TextRenderer::screenSpace);
}

void TextRenderer::Draw(RenderContext& context) const {
  // Written as a negation so that a NaN size is refused too.
  if (text.empty() || !(size > 0)) return;
  Painter& painter = context.GetPainter();
  painter.Flush();  // text is a picture of its own, drawn in order with the shapes
  Graphics& g = painter.GetGraphics();
  const ViewTransform& view = context.View();
  Affine2D m = context.ObjectToWorld(GetObject());
  // The absolute value keeps the height positive when the object is mirrored.
  float height = screenSpace ? size * view.height : size * view.pixelsPerUnit * std::fabs(m.d);
  int points = std::clamp(static_cast<int>(std::lround(height)), 4, 400);
  Vector2 extent = g.MeasureText(text, points, bold);
  Vector2 local = GetTransform().LocalPosition();
  Vector2 centre = screenSpace ? Vector2{view.width * 0.5f + local.x * view.pixelsPerUnit, view.height * 0.5f - local.y * view.pixelsPerUnit}
                               : view.ToPixels({m.tx, m.ty});
  Color c = painter.Graded(color);
  // The factor swings between 0.1 and 1, so pulsing text never vanishes completely.
  if (pulse > 0) c.a *= 0.55f + 0.45f * std::cos(static_cast<float>(context.RealTime()) * pulse * 6.2831853f);
  float x = std::round(centre.x - extent.x * 0.5f), y = std::round(centre.y - extent.y * 0.5f);
  if (shadow > 0) {
    // At least one pixel, or a small shadow would round to nothing when zoomed out.
    float d = std::max(1.0f, std::round(shadow * view.pixelsPerUnit));
    g.DrawText(x + d, y + d, text, {0, 0, 0, c.a * 0.45f}, points, bold);
  }
  g.DrawText(x, y, text, c, points, bold);
}

}  // namespace platform
