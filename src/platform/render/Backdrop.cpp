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

// One cloud: overlapping opaque discs over a flat bottom, so that no seams show.
void Puff(Painter& painter, Vector2 c, float r, Color color) {
  painter.Circle(c, r, color);
  painter.Circle(c + Vector2{-r * 0.95f, -r * 0.3f}, r * 0.68f, color);
  painter.Circle(c + Vector2{r * 1.0f, -r * 0.28f}, r * 0.74f, color);
  painter.Circle(c + Vector2{r * 0.45f, r * 0.3f}, r * 0.62f, color);
  painter.Rect(c - Vector2{r * 1.6f, r * 0.78f}, c + Vector2{r * 1.7f, -r * 0.2f}, color);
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

void Backdrop::Draw(RenderContext& context) const {
  Painter& painter = context.GetPainter();
  painter.SetModel({});
  const Bounds view = context.ViewBounds();
  const Vector2 lo = view.Min(), hi = view.Max(), centre = view.center;
  painter.VerticalGradient(lo, hi, Palette::Resolve(skyBottom), Palette::Resolve(skyTop));
  const float width = hi.x - lo.x;
  const int columns = std::clamp(static_cast<int>(context.View().width / 6), 24, 320);
  for (const BackdropLayer& layer : layers) {
    float p = std::clamp(layer.parallax, 0.0f, 1.0f);
    // The layer's own x and y: it follows a share p of the camera's movement.
    float shiftX = centre.x * (1 - p) + layer.drift * static_cast<float>(context.GameTime());
    float shiftY = centre.y * (1 - p) * 0.6f;
    float base = layer.baseline + shiftY;
    Color color = Palette::Resolve(layer.color);
    float length = std::max(layer.wavelength, 0.5f);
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
        if (layer.shade) Puff(painter, c - Vector2{0, r * 0.16f}, r, under);
        Puff(painter, c, r, color);
      }
      continue;
    }
    if (base - layer.height * 1.1f > hi.y) continue;
    float bottom = std::min(lo.y, base) - 1;
    Color haze = layer.shade ? Palette::Resolve(*layer.shade) : color;
    for (int k = 0; k < columns; ++k) {
      float x0 = lo.x + width * k / columns, x1 = lo.x + width * (k + 1) / columns;
      float y0 = base + layer.height * Profile(layer.shape, (x0 - shiftX) / length, layer.seed);
      float y1 = base + layer.height * Profile(layer.shape, (x1 - shiftX) / length, layer.seed);
      // From the silhouette down to the base line it fades into the haze; below, all haze.
      painter.Quad({x0, base}, {x1, base}, {x1, y1}, {x0, y0}, haze, haze, color, color);
    }
    if (bottom < base) painter.Rect({lo.x, bottom}, {hi.x, base}, haze);
  }
}

}  // namespace platform
