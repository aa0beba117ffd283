#include "platform/render/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/RenderContext.h"

namespace platform {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// A silhouette that does not look periodic: three sines of unrelated lengths.
float Profile(BackdropShape shape, float x, float seed) {
  float a = std::sin(x * 2 * Pi + seed * 1.7f), b = std::sin(x * 2 * Pi * 0.37f + seed * 4.1f),
        c = std::sin(x * 2 * Pi * 2.3f + seed * 2.3f);
  if (shape == BackdropShape::Mountains) {
    // Sharp peaks: the absolute value folds the sines into ridges.
    return 0.55f * (1 - std::fabs(a)) + 0.3f * (1 - std::fabs(b)) + 0.15f * (1 - std::fabs(c));
  }
  if (shape == BackdropShape::Trees) {
    // Round crowns, four to a wavelength, on a rolling line.
    float crown = std::sqrt(std::max(0.0f, 1 - std::pow(std::fmod(x * 4 + 100.0f, 1.0f) * 2 - 1, 2.0f)));
    return 0.35f + 0.15f * b + 0.35f * crown + 0.1f * c;
  }
  return 0.5f + 0.3f * a + 0.15f * b + 0.05f * c;
}

// A disc of 18 sides: round enough at a cloud's size, far fewer triangles than a circle.
void Blob(Painter& painter, Vector2 c, float r, Color color) {
  constexpr int Sides = 18;
  std::vector<Vector2> outline(Sides);
  for (int k = 0; k < Sides; ++k) outline[k] = c + Vector2{std::cos(2 * Pi * k / Sides), std::sin(2 * Pi * k / Sides)} * r;
  painter.Polygon(outline, color);
}

// One cloud: overlapping opaque discs over a flat bottom, so that no seams show.
void Puff(Painter& painter, Vector2 c, float r, Color color) {
  Blob(painter, c, r, color);
  Blob(painter, c + Vector2{-r * 0.95f, -r * 0.3f}, r * 0.68f, color);
  Blob(painter, c + Vector2{r * 1.0f, -r * 0.28f}, r * 0.74f, color);
  Blob(painter, c + Vector2{r * 0.45f, r * 0.3f}, r * 0.62f, color);
  Vector2 a = c - Vector2{r * 1.6f, r * 0.78f}, b = c + Vector2{r * 1.7f, -r * 0.2f};
  painter.Triangle(a, {b.x, a.y}, b, color);
  painter.Triangle(a, b, {a.x, b.y}, color);
}

}  // namespace

void BackdropLayer::Describe(Fields<BackdropLayer>& f) {
  f.Add("shape", &BackdropLayer::shape)
      .Add("color", &BackdropLayer::color)
      .Add("shade", &BackdropLayer::shade)
      .Add("parallax", &BackdropLayer::parallax)
      .Add("baseline", &BackdropLayer::baseline)
      .Add("height", &BackdropLayer::height)
      .Add("wavelength", &BackdropLayer::wavelength)
      .Add("seed", &BackdropLayer::seed)
      .Add("drift", &BackdropLayer::drift);
}

void Backdrop::Describe(Fields<Backdrop>& f) {
  DescribeBase(f);
  f.Add("skyTop", &Backdrop::skyTop).Add("skyBottom", &Backdrop::skyBottom).Add("layers", &Backdrop::layers);
}

namespace {

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A quad as two triangles of their own: SDL's software renderer takes a shared-edge pair of
// one colour for a rectangle and fills that several times slower than triangles.
void Fill(Painter& p, Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color) {
  p.Triangle(a, b, c, color);
  p.Triangle(a, c, d, color);
}

}  // namespace

void Backdrop::Draw(RenderContext& context) const {
  Painter& painter = context.GetPainter();
  painter.SetModel({});
  const Bounds view = context.ViewBounds();
  const Vector2 lo = view.Min(), hi = view.Max(), centre = view.center;
  const float width = hi.x - lo.x;

  // Each band's base line; a silhouette covers everything below its base, so what lies
  // behind only needs drawing above the highest base in front of it.
  std::vector<float> bases(layers.size());
  std::vector<float> covered(layers.size() + 1, lo.y);
  for (size_t i = 0; i < layers.size(); ++i) {
    float p = std::clamp(layers[i].parallax, 0.0f, 1.0f);
    bases[i] = layers[i].baseline + centre.y * (1 - p) * 0.6f;
  }
  for (size_t i = layers.size(); i-- > 0;) {
    covered[i] = covered[i + 1];
    if (layers[i].shape != BackdropShape::Clouds) covered[i] = std::max(covered[i], bases[i]);
  }

  // The sky: bands of one colour each, fine enough that no step shows. Opaque, so unblended.
  painter.SetBlend(BlendMode::None);
  const Color top = Palette::Resolve(skyTop), bottom = Palette::Resolve(skyBottom);
  const int bands = std::clamp(static_cast<int>(context.View().height / 6), 8, 240);
  for (int k = 0; k < bands; ++k) {
    float y0 = lo.y + (hi.y - lo.y) * k / bands, y1 = lo.y + (hi.y - lo.y) * (k + 1) / bands;
    if (y1 <= covered[0]) continue;
    Color c = Mix(bottom, top, (k + 0.5f) / bands);
    c.a = 1;
    Fill(painter, {lo.x, y0}, {hi.x, y0}, {hi.x, y1}, {lo.x, y1}, c);
  }

  for (size_t i = 0; i < layers.size(); ++i) {
    const BackdropLayer& layer = layers[i];
    float p = std::clamp(layer.parallax, 0.0f, 1.0f);
    // The layer's own x: it follows a share p of the camera's movement.
    float shiftX = centre.x * (1 - p) + layer.drift * static_cast<float>(context.GameTime());
    float base = bases[i];
    Color color = Palette::Resolve(layer.color);
    float length = std::max(layer.wavelength, 0.5f);
    painter.SetBlend(color.a >= 1 ? BlendMode::None : BlendMode::Blend);
    if (layer.shape == BackdropShape::Clouds) {
      // Puffs at fixed places along the layer; an underside drawn first, a little lower.
      Color under = layer.shade ? Palette::Resolve(*layer.shade) : color;
      float first = std::floor((lo.x - shiftX) / length) - 1;
      for (float k = first; (k * length + shiftX) < hi.x + length; ++k) {
        float n = std::sin(k * 12.9898f + layer.seed * 78.233f) * 43758.5453f;
        n -= std::floor(n);
        if (n < 0.15f) continue;
        Vector2 c{k * length + shiftX + n * length * 0.5f, base + layer.height * n};
        float r = length * (0.08f + 0.08f * n);
        if (c.x + r * 2 < lo.x || c.x - r * 2 > hi.x || c.y - r > hi.y || c.y + r < lo.y) continue;
        if (layer.shade) Puff(painter, c - Vector2{0, r * 0.16f}, r, under);
        Puff(painter, c, r, color);
      }
      continue;
    }
    if (base - layer.height * 1.1f > hi.y) continue;
    // Haze: the lowest third of the silhouette shades towards the shade colour.
    const Color haze = layer.shade ? Palette::Resolve(*layer.shade) : color;
    const float step = base + layer.height * 0.3f, floor = covered[i + 1];
    // Columns a share of the wavelength wide, finer for the round crowns of trees.
    const float perWave = layer.shape == BackdropShape::Trees ? 40.0f : 22.0f;
    const int columns = std::clamp(static_cast<int>(std::ceil(width / length * perWave)), 8, 240);
    for (int k = 0; k < columns; ++k) {
      float x0 = lo.x + width * k / columns, x1 = lo.x + width * (k + 1) / columns;
      float y0 = base + layer.height * Profile(layer.shape, (x0 - shiftX) / length, layer.seed);
      float y1 = base + layer.height * Profile(layer.shape, (x1 - shiftX) / length, layer.seed);
      float from = std::max(floor, step);
      if (y0 > from || y1 > from)
        Fill(painter, {x0, std::min(from, y0)}, {x1, std::min(from, y1)}, {x1, y1}, {x0, y0}, color);
      float start = std::max(floor, base);
      if (step > start) {
        // The haze thins upwards into the silhouette's colour: no hard line across the hills.
        auto at = [&](float y) { return Mix(haze, color, std::clamp((y - base) / (step - base), 0.0f, 1.0f)); };
        const float t0 = std::min(step, y0), t1 = std::min(step, y1);
        painter.Quad({x0, start}, {x1, start}, {x1, t1}, {x0, t0}, at(start), at(start), at(t1), at(t0));
      }
    }
    if (floor < base) Fill(painter, {lo.x, floor}, {hi.x, floor}, {hi.x, base}, {lo.x, base}, haze);
  }
  painter.SetBlend(BlendMode::Blend);
}

}  // namespace platform
