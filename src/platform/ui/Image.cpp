#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Painter.h"
#include "platform/render/SoftwareCanvas.h"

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

// The band inside the edge alone, as strips and corner arcs: a translucent outline over a
// whole panel would blend every pixel of it once more.
void Outline(Painter& p, ImageShape shape, Vector2 lo, Vector2 hi, float radius, float width, Color color) {
  const Vector2 size = hi - lo;
  if (shape == ImageShape::Circle) {
    const float r = std::min(size.x, size.y) * 0.5f;
    p.Ring((lo + hi) * 0.5f, std::max(0.0f, r - width), r, color);
    return;
  }
  float r = shape == ImageShape::Rect ? 0 : shape == ImageShape::Pill ? std::min(size.x, size.y) * 0.5f : radius;
  r = std::clamp(r, width, std::min(size.x, size.y) * 0.5f);
  p.Rect({lo.x + r, hi.y - width}, {hi.x - r, hi.y}, color);
  p.Rect({lo.x + r, lo.y}, {hi.x - r, lo.y + width}, color);
  p.Rect({lo.x, lo.y + r}, {lo.x + width, hi.y - r}, color);
  p.Rect({hi.x - width, lo.y + r}, {hi.x, hi.y - r}, color);
  const Vector2 corners[4] = {{hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}, {hi.x - r, lo.y + r}};
  for (int c = 0; c < 4; ++c) p.Arc(corners[c], r - width, r, c * 90.0f, c * 90.0f + 90.0f, color);
}

// A highlight over the top of a raised shape: a pill that fades out downwards, so that it has
// no hard edge across the button and no square corners inside its round ends.
void Gloss(Painter& p, Vector2 lo, Vector2 hi, Color color) {
  const Vector2 size = hi - lo;
  const float r = std::min(size.x, size.y) * 0.5f;
  if (r <= 0) return;
  constexpr int Segments = 8;
  std::vector<Vector2> points{(lo + hi) * 0.5f};
  const Vector2 centres[2] = {{hi.x - r, lo.y + r}, {lo.x + r, lo.y + r}};
  for (int end = 0; end < 2; ++end)
    for (int k = 0; k <= Segments; ++k) {
      // Right end from its bottom up over the top, then the left end down.
      const float a = (end == 0 ? -90.0f : 90.0f) + 180.0f * k / Segments;
      const float rad = a * 3.14159265f / 180.0f;
      points.push_back(centres[end] + Vector2{std::cos(rad) * r, std::sin(rad) * r});
    }
  std::vector<Rgba8> colors;
  std::vector<int> indices;
  for (Vector2 q : points) {
    Color c = color;
    const float t = std::clamp((q.y - lo.y) / size.y, 0.0f, 1.0f);
    c.a *= t * t;
    colors.push_back(ToRgba8(c));
  }
  const int n = static_cast<int>(points.size());
  for (int k = 1; k < n; ++k) indices.insert(indices.end(), {0, k, k + 1 < n ? k + 1 : 1});
  p.Mesh(points, colors, indices);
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
  if (shadow > 0 && shape != ImageShape::None) {
    // A soft lip under the bottom edge only: the shape hides the rest of a full shadow, and
    // blending all of it would cost a second fill of the shape.
    const Color dark{0, 0, 0, 0.28f * fill.a};
    const Vector2 size = hi - lo;
    const float r = shape == ImageShape::Rect ? 0
                    : shape == ImageShape::RoundedRect ? std::min(cornerRadius, std::min(size.x, size.y) * 0.5f)
                                                       : std::min(size.x, size.y) * 0.5f;
    const float inset = r * 0.3f;
    if (shape == ImageShape::Circle)
      p.Arc((lo + hi) * 0.5f - Vector2{0, shadow}, std::max(0.0f, r - shadow * 1.5f), r, 200, 340, dark);
    else
      p.RoundedRect({lo.x + inset, lo.y - shadow}, {hi.x - inset, lo.y + std::max(r, shadow)}, std::max(r, shadow), dark);
  }
  if (outlineColor && outlineWidth > 0 && shape != ImageShape::None) {
    Outline(p, shape, lo, hi, cornerRadius, outlineWidth, Faded(Palette::Resolve(*outlineColor), context.alpha));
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
        // Over the top half, clear of the rounded corners.
        const float r = shape == ImageShape::Rect ? 0
                        : shape == ImageShape::Pill ? std::min(size.x, size.y) * 0.5f
                                                    : std::min(cornerRadius, std::min(size.x, size.y) * 0.5f);
        const float side = std::max(inset, r * 0.45f);
        const Vector2 a{lo.x + side, (lo.y + hi.y) * 0.5f - inset * 0.4f}, b{hi.x - side, hi.y - inset * 0.45f};
        if (b.x > a.x && b.y > a.y) Gloss(p, a, b, gloss);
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
