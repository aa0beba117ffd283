#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Graphics.h"
#include "platform/render/Painter.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 top, 1 middle, 2 bottom

}  // namespace

void Text::Describe(Fields<Text>& f) {
  DescribeBase(f);
  f.Add("text", &Text::text)
      .Add("fontSize", &Text::fontSize)
      .Add("bold", &Text::bold)
      .Add("wrap", &Text::wrap)
      .Add("alignment", &Text::alignment)
      .Add("shadow", &Text::shadow)
      .Add("shadowColor", &Text::shadowColor)
      .Add("lineSpacing", &Text::lineSpacing);
}

Vector2 Text::PreferredSize(UiDrawContext& context) const {
  const float scale = context.canvas.ScaleFactor();
  const int points = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 4, 400);
  return context.graphics.MeasureText(text, points, bold) / scale;
}

void Text::DrawGraphic(UiDrawContext& context) const {
  const RectTransform* rt = Rect();
  if (!rt || text.empty()) return;
  Color c = color;
  c.a *= context.alpha;
  if (c.a <= 0) return;
  context.painter.Flush();  // text goes over the shapes drawn before it
  const UiRect r = rt->Rect();
  const Canvas& canvas = context.canvas;
  const float scale = canvas.ScaleFactor();
  const int points = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 4, 400);
  const Vector2 extent = context.graphics.MeasureText(text, points, bold);
  const Vector2 topLeft = canvas.ToPixels({r.min.x, r.max.y}), bottomRight = canvas.ToPixels({r.max.x, r.min.y});
  const int col = Column(alignment), row = Row(alignment);
  float x = col == 0 ? topLeft.x : col == 1 ? (topLeft.x + bottomRight.x - extent.x) * 0.5f : bottomRight.x - extent.x;
  float y = row == 0 ? topLeft.y : row == 1 ? (topLeft.y + bottomRight.y - extent.y) * 0.5f : bottomRight.y - extent.y;
  x = std::round(x);
  y = std::round(y);
  if (shadow > 0) {
    Color s = shadowColor;
    s.a *= c.a;
    float d = std::max(1.0f, std::round(shadow * scale));
    context.graphics.DrawText(x + d, y + d, text, s, points, bold);
  }
  context.graphics.DrawText(x, y, text, c, points, bold);
}

}  // namespace platform
