#include "platform/ui/Image.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Painter.h"

namespace platform {
namespace {

Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

void Fill(Painter& p, ImageShape shape, Vector2 lo, Vector2 hi, float radius, Color color) {
  const Vector2 size = hi - lo;
  switch (shape) {
    case ImageShape::Rect: p.Rect(lo, hi, color); break;
    case ImageShape::RoundedRect: p.RoundedRect(lo, hi, std::min(radius, std::min(size.x, size.y) * 0.5f), color); break;
    case ImageShape::Pill: p.RoundedRect(lo, hi, std::min(size.x, size.y) * 0.5f, color); break;
    case ImageShape::Circle: p.Circle((lo + hi) * 0.5f, std::min(size.x, size.y) * 0.5f, color); break;
    case ImageShape::None: break;
  }
}

}  // namespace

void Image::Describe(Fields<Image>& f) {
  DescribeBase(f);
  f.Add("shape", &Image::shape)
      .Add("cornerRadius", &Image::cornerRadius)
      .Add("gradient", &Image::gradient)
      .Add("outlineColor", &Image::outlineColor)
      .Add("outlineWidth", &Image::outlineWidth)
      .Add("shadow", &Image::shadow)
      .Add("icon", &Image::icon)
      .Add("iconColor", &Image::iconColor)
      .Add("iconScale", &Image::iconScale);
}

void Image::DrawGraphic(UiDrawContext& context) const {
  const RectTransform* rt = Rect();
  if (!rt) return;
  const UiRect r = rt->Rect();
  if (!(r.Size().x > 0 && r.Size().y > 0)) return;
  Painter& p = context.painter;
  p.SetModel({});
  p.SetBlend(BlendMode::Blend);
  const Color fill = Faded(color, context.alpha);
  Vector2 lo = r.min, hi = r.max;
  if (shadow > 0 && shape != ImageShape::None)
    Fill(p, shape, lo - Vector2{0, shadow}, hi - Vector2{0, shadow}, cornerRadius, {0, 0, 0, 0.28f * fill.a});
  if (outlineColor && outlineWidth > 0 && shape != ImageShape::None) {
    Fill(p, shape, lo, hi, cornerRadius, Faded(Palette::Resolve(*outlineColor), context.alpha));
    lo += Vector2{outlineWidth, outlineWidth};
    hi -= Vector2{outlineWidth, outlineWidth};
  }
  if (fill.a > 0 && hi.x > lo.x && hi.y > lo.y) {
    Fill(p, shape, lo, hi, std::max(0.0f, cornerRadius - outlineWidth), fill);
    // A gloss over the top half, inset from the edge, so that panels and buttons read as raised.
    if (gradient) {
      const Vector2 size = hi - lo;
      const float inset = std::min(size.x, size.y) * 0.12f;
      const Color gloss = Faded(Palette::Resolve(*gradient), context.alpha);
      if (shape == ImageShape::Circle) {
        const float r = std::min(size.x, size.y) * 0.5f;
        const Vector2 c = (lo + hi) * 0.5f;
        p.Circle(c + Vector2{0, r * 0.35f}, r * 0.55f, gloss);
      } else {
        const Vector2 a{lo.x + inset, (lo.y + hi.y) * 0.5f}, b{hi.x - inset, hi.y - inset * 0.6f};
        const float radius = std::min(std::max(0.0f, cornerRadius - inset), (b.y - a.y) * 0.5f);
        if (b.x > a.x && b.y > a.y) p.RoundedRect(a, b, shape == ImageShape::Rect ? 0 : radius, gloss);
      }
    }
  }
  if (icon.empty()) return;
  std::shared_ptr<const Material> material;
  try {
    material = MaterialLibrary::Get(icon);
  } catch (const std::exception& e) {
    if (!m_Warned) Log::Error(fmt::format("{}: icon '{}' not drawn: {}", GetObject().Path(), icon, e.what()));
    m_Warned = true;
  }
  const float side = std::min(r.Size().x, r.Size().y) * iconScale;
  MaterialInputs in;
  in.tint = Faded(Palette::Resolve(iconColor), context.alpha);
  in.time = context.realTime;
  DrawMaterial(p, material ? *material : MaterialLibrary::Missing(), in,
               Affine2D::Translate(r.Center()) * Affine2D::Scale({side, side}));
  p.SetModel({});
  p.SetBlend(BlendMode::Blend);
}

}  // namespace platform
