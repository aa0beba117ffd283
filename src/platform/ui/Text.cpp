#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Graphics.h"
#include "platform/render/Painter.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Canvas.h"

namespace platform {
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

namespace {

TextAlign Horizontal(TextAnchor a) {
  int col = static_cast<int>(a) % 3;
  return col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right;
}

}  // namespace

TextBlock Text::Layout(Graphics& graphics, const Canvas& canvas, float widthPixels) const {
  const RectTransform* rt = Rect();
  const float scale = canvas.ScaleFactor() * (rt ? rt->LossyScale() : 1);
  TextStyle style;
  style.pointSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 4, 400);
  style.bold = bold;
  style.lineSpacing = lineSpacing;
  return graphics.LayoutText(text, style, wrap ? widthPixels : 0, Horizontal(alignment));
}

void Text::DrawGraphic(UiDrawContext& context) const {
  const RectTransform* rt = Rect();
  if (!rt || text.empty()) return;
  Color c = color;
  c.a *= context.alpha;
  if (c.a <= 0) return;
  context.painter.Flush();  // text goes over the shapes drawn before it
  const Canvas& canvas = context.canvas;
  const UiRect r = rt->Rect();
  const Vector2 topLeft = canvas.ToPixels({r.min.x, r.max.y}), bottomRight = canvas.ToPixels({r.max.x, r.min.y});
  const TextBlock block = Layout(context.graphics, canvas, bottomRight.x - topLeft.x);
  // A wrapped block is aligned within the rectangle's width already; a single run is placed.
  const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float x = topLeft.x;
  if (!wrap) x = col == 0 ? topLeft.x : col == 1 ? (topLeft.x + bottomRight.x - block.size.x) * 0.5f : bottomRight.x - block.size.x;
  float y = row == 0 ? topLeft.y : row == 1 ? (topLeft.y + bottomRight.y - block.size.y) * 0.5f : bottomRight.y - block.size.y;
  x = std::round(x);
  y = std::round(y);
  if (shadow > 0) {
    Color s = shadowColor;
    s.a *= c.a;
    const float d = std::max(1.0f, std::round(shadow * canvas.ScaleFactor()));
    context.graphics.DrawTextBlock(block, x + d, y + d, s);
  }
  context.graphics.DrawTextBlock(block, x, y, c);
}

}  // namespace platform
