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
  return 0.5f + 0.3f * a + 0.15f * b + 0.05f * c;
}

}  // namespace

void BackdropLayer::Describe(Fields<BackdropLayer>& f) {
  f.Add("shape", &BackdropLayer::shape)
      .Add("color", &BackdropLayer::color)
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
  // Bands of plain colour: a gradient over the whole picture costs the software renderer
  // far more, and 48 steps of a sky read as smooth.
  const Color bottomSky = Palette::Resolve(skyBottom), topSky = Palette::Resolve(skyTop);
  const int bands = 48;
  for (int k = 0; k < bands; ++k) {
    float t = (k + 0.5f) / bands;
    Color c{bottomSky.r + (topSky.r - bottomSky.r) * t, bottomSky.g + (topSky.g - bottomSky.g) * t,
            bottomSky.b + (topSky.b - bottomSky.b) * t, 1};
    painter.Rect({lo.x, lo.y + (hi.y - lo.y) * k / bands}, {hi.x, lo.y + (hi.y - lo.y) * (k + 1) / bands}, c);
  }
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
      // Puffs at fixed places along the layer, each three overlapping discs.
      float first = std::floor((lo.x - shiftX) / length) - 1;
      for (float k = first; (k * length + shiftX) < hi.x + length; ++k) {
        float n = std::sin(k * 12.9898f + layer.seed * 78.233f) * 43758.5453f;
        n -= std::floor(n);
        if (n < 0.35f) continue;
        Vector2 c{k * length + shiftX + n * length * 0.5f, base + layer.height * n};
        float r = length * (0.12f + 0.1f * n);
        painter.Circle(c, r, color);
        painter.Circle(c + Vector2{r * 0.9f, -r * 0.25f}, r * 0.75f, color);
        painter.Circle(c - Vector2{r * 0.9f, r * 0.3f}, r * 0.65f, color);
        painter.Rect(c - Vector2{r * 1.5f, r * 0.75f}, c + Vector2{r * 1.5f, -r * 0.2f}, color);
      }
      continue;
    }
    if (base - layer.height * 1.1f > hi.y) continue;
    float bottom = std::min(lo.y, base) - 1;
    for (int k = 0; k < columns; ++k) {
      float x0 = lo.x + width * k / columns, x1 = lo.x + width * (k + 1) / columns;
      float y0 = base + layer.height * Profile(layer.shape, (x0 - shiftX) / length, layer.seed);
      float y1 = base + layer.height * Profile(layer.shape, (x1 - shiftX) / length, layer.seed);
      painter.Quad({x0, bottom}, {x1, bottom}, {x1, y1}, {x0, y0}, color);
    }
  }
}

}  // namespace platform
