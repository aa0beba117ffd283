/*
 * Loads named materials from JSON into a shared cache and draws them as layers of shapes through a
 * Painter. MaterialLibrary reads and checks a file, then hands out the shared result. DrawMaterial
 * walks the layers in order, works out colour and blend, sets the painter's model map and passes
 * the layer to DrawShape, or to a routine of its own for chevrons, waves and frames. Movement is
 * computed from the time in the inputs and scatter from a hash, so nothing is remembered between
 * frames. The painter is left with the last model map set and with normal blending.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetFile.h"
#include "platform/data/DataError.h"
#include "platform/data/Value.h"
#include "platform/json/Json.h"
#include "platform/render/Painter.h"

namespace platform {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Built on first use. std::less<> lets find and count take a string_view without making a
// std::string for each lookup.
std::map<std::string, std::shared_ptr<const Material>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Material>, std::less<>> cache;
  return cache;
}

std::filesystem::path FileOf(std::string_view name) {
  return AssetFile(Engine::Current().DataDir(), "materials", name);
}

// Channels multiply, so a white tint changes nothing; alpha 0.8 with tint alpha 0.5 and opacity
// 0.5 gives 0.2.
Color Tinted(const PaletteColor& c, Color tint, float opacity) {
  Color k = Palette::Resolve(c);
  return {k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a * opacity};
}

// Draws in whatever space the model map gives, so the caller sets map and blend first. The second
// colour is used by circles and rectangles alone; the other shapes ignore it.
void DrawShape(Painter& p, const MaterialLayer& l, Color color, Color second, bool hasSecond) {
  switch (l.shape) {
    case MaterialShape::Circle:
      if (hasSecond) p.RadialGradient(l.center, l.radius, color, second);
      else p.Circle(l.center, l.radius, color);
      break;
    case MaterialShape::Ring:
      // The width is measured inward from the radius: 0.5 with width 0.1 leaves a hole of 0.4. A
      // width above the radius gives a full disc.
      p.Ring(l.center, std::max(0.0f, l.radius - l.width), l.radius, color);
      break;
    case MaterialShape::Arc:
      p.Arc(l.center, std::max(0.0f, l.radius - l.width), l.radius, l.startAngle, l.endAngle, color);
      break;
    case MaterialShape::Rect: {
      // Solid steps instead of a shaded quad, and no rectangle-shaped pair of triangles:
      // SDL's software renderer fills both of those several times slower.
      const int steps = hasSecond && second != color ? 12 : 1;
      for (int k = 0; k < steps; ++k) {
        // The upper edge of one step is the same expression as the lower edge of the next, so no
        // gap opens between them.
        float y0 = l.min.y + (l.max.y - l.min.y) * k / steps, y1 = l.min.y + (l.max.y - l.min.y) * (k + 1) / steps;
        // Colour is taken at the middle of a step: with 12 steps t runs from about 0.04 to 0.96,
        // so neither end colour is reached exactly.
        float t = steps == 1 ? 0 : (k + 0.5f) / steps;
        Color c{color.r + (second.r - color.r) * t, color.g + (second.g - color.g) * t, color.b + (second.b - color.b) * t,
                color.a + (second.a - color.a) * t};
        p.Triangle({l.min.x, y0}, {l.max.x, y0}, {l.max.x, y1}, c);
        p.Triangle({l.min.x, y0}, {l.max.x, y1}, {l.min.x, y1}, c);
      }
      break;
    }
    case MaterialShape::RoundedRect:
      p.RoundedRect(l.min, l.max, l.cornerRadius, color);
      break;
    case MaterialShape::Polygon:
      p.Polygon(l.points, color);
      break;
    case MaterialShape::Line:
      p.Line(l.from, l.to, l.width, color);
      break;
    case MaterialShape::Star: {
      // Get refuses counts outside this range, but Define stores materials unchecked, so the limit
      // is applied here too.
      int n = std::clamp(l.count, 3, 32);
      std::vector<Vector2> outline;
      for (int k = 0; k < 2 * n; ++k) {
        float r = k % 2 == 0 ? l.radius : l.innerRadius;
        // Starts straight up and alternates tip and notch: 5 points make 10 corners, 36 degrees
        // apart.
        float t = Pi / 2 + Pi * k / n;
        outline.push_back(l.center + Vector2{std::cos(t), std::sin(t)} * r);
      }
      // A star is not convex: a fan from its centre.
      for (int k = 0; k < 2 * n; ++k) p.Triangle(l.center, outline[k], outline[(k + 1) % (2 * n)], color);
      break;
    }
    case MaterialShape::Chevrons:
    case MaterialShape::Wave:
    case MaterialShape::Frame:
      break;  // drawn over the whole sprite, see DrawMaterial
  }
}

// A fixed value in [0, 1) per cell and layer: the same picture every frame and every run.
float CellNoise(int col, int row, uint32_t salt) {
  // Unsigned arithmetic wraps by definition, so large cells overflow without trouble and hash
  // alike on every platform.
  uint32_t h = static_cast<uint32_t>(col) * 374761393u + static_cast<uint32_t>(row) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeping 24 bits matters: a float holds them exactly, so the quotient cannot round up to 1.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

// Chevrons travel along the flow over the whole sprite, fading in and out at its ends; a wide
// sprite carries several lanes of them side by side.
void DrawChevrons(Painter& p, const MaterialLayer& l, const MaterialInputs& in, Color color) {
  Vector2 flow = in.flow.Normalized();
  if (flow == Vector2{}) return;  // a zone that pushes nowhere shows no way
  Vector2 side{-flow.y, flow.x};
  // The sprite's extent along the flow, and below it across the flow. A 4 by 1 sprite with flow
  // (1, 0) gives 4 and 1; with a diagonal flow both are about 3.54.
  float length = std::fabs(flow.x) * in.size.x + std::fabs(flow.y) * in.size.y;
  float across = std::fabs(side.x) * in.size.x + std::fabs(side.y) * in.size.y;
  float spacing = std::max(l.spacing, 0.1f);
  // Limited by both the sprite's breadth and the spacing, so chevrons neither outgrow a thin
  // sprite nor run into the next one. Across 4 with spacing 1 gives 0.45, and then 4 / 1.35 rounds
  // down to 2 lanes, each 2 wide.
  float arm = std::min(across * 0.35f, spacing * 0.45f);
  int lanes = std::clamp(static_cast<int>(across / std::max(arm * 3.0f, 1e-3f)), 1, 16);
  float laneWidth = across / static_cast<float>(lanes);
  float thick = std::min(l.width, arm);
  float shift = std::fmod(static_cast<float>(in.time) * l.scroll, spacing);
  // fmod keeps the sign of its input, so a negative scroll gives a negative remainder: -0.3 with
  // spacing 1 becomes 0.7.
  if (shift < 0) shift += spacing;
  // Starts and ends one spacing beyond the sprite, so that whichever chevron is just entering or
  // leaving is considered; those not wholly inside are dropped below.
  for (float s = -length * 0.5f - spacing + shift; s <= length * 0.5f + spacing; s += spacing) {
    float tip = s + arm * 0.5f;
    // Whole chevrons only: from the ends of their arms to their tip inside the sprite.
    float edge = std::min(tip - arm - thick + length * 0.5f, length * 0.5f - tip);
    if (edge < 0) continue;
    // Opacity grows with the distance from the nearer end: at spacing 1 a chevron is at half
    // strength 0.3 inside and full from 0.6.
    float fade = std::clamp(edge / std::max(spacing * 0.6f, 1e-3f), 0.0f, 1.0f);
    Color c{color.r, color.g, color.b, color.a * fade};
    for (int lane = 0; lane < lanes; ++lane) {
      // Lanes are centred on the sprite: two lanes across 4 units sit at -1 and 1.
      Vector2 mid = side * ((static_cast<float>(lane) + 0.5f) * laneWidth - across * 0.5f);
      Vector2 apex = mid + flow * tip, back = mid + flow * (tip - arm), in2 = flow * -thick;
      // Two quads that share the apex edge: a translucent chevron has no darker joint.
      Vector2 b1 = back + side * arm, b2 = back - side * arm;
      p.Quad(b1, apex, apex + in2, b1 + in2, c);
      p.Quad(apex, b2, b2 + in2, apex + in2, c);
    }
  }
}

// A surface whose top edge waves (lava): filled to the bottom, or a ribbon `band` thick.
void DrawWave(Painter& p, const MaterialLayer& l, const MaterialInputs& in, Color color, Color second, bool hasSecond) {
  Vector2 half = in.size * 0.5f;
  float length = std::max(l.spacing, 0.05f);
  // Eight quads to a wave length: a sprite 3 wide with spacing 1 takes 24. The cap of 400 is
  // reached at 50 waves, after which the edge gets coarser.
  int n = std::clamp(static_cast<int>(in.size.x / length * 8), 4, 400);
  // Distance scrolled is counted in wave lengths and turned into radians; a layer phase of 0.25
  // shifts the main ripple by a quarter wave.
  float phase = static_cast<float>(in.time) * l.scroll / length * 2 * Pi + l.phase * 2 * Pi;
  Color top = hasSecond ? second : color;
  // The two weights add up to 1, so the edge stays within `amplitude` of the sprite's top, above
  // it as well as below.
  auto height = [&](float x) {
    float k = x / length * 2 * Pi;
    // A second, shorter ripple against the first keeps the edge from looking like a sine.
    return half.y + l.amplitude * (0.7f * std::sin(k + phase) + 0.3f * std::sin(2.7f * k - 1.3f * phase));
  };
  for (int k = 0; k < n; ++k) {
    float x0 = -half.x + in.size.x * k / n, x1 = -half.x + in.size.x * (k + 1) / n;
    float y0 = height(x0), y1 = height(x1);
    // A ribbon's lower edge copies the waving one, so its thickness is measured straight down;
    // otherwise the quad reaches the sprite's flat bottom.
    float b0 = l.band > 0 ? y0 - l.band : -half.y, b1 = l.band > 0 ? y1 - l.band : -half.y;
    p.Quad({x0, b0}, {x1, b1}, {x1, y1}, {x0, y0}, color, color, top, top);
  }
}

// A border `width` wide inside the sprite's edges.
void DrawFrame(Painter& p, const MaterialLayer& l, const MaterialInputs& in, Color color) {
  Vector2 h = in.size * 0.5f;
  // Limited to half the sprite, so opposite strips meet in the middle at most and never cross.
  float w = std::min({l.width, h.x, h.y});
  p.Rect({-h.x, -h.y}, {h.x, -h.y + w}, color);
  p.Rect({-h.x, h.y - w}, {h.x, h.y}, color);
  // The side strips stop where the top and bottom ones begin; overlapping corners would show
  // darker in a translucent colour.
  p.Rect({-h.x, -h.y + w}, {-h.x + w, h.y - w}, color);
  p.Rect({h.x - w, -h.y + w}, {h.x, h.y - w}, color);
}

// Spin, swing and pulse about the layer's pivot, `cycles` swings into its motion.
Affine2D Motion(const MaterialLayer& l, double time, float extraPhase) {
  // Counted in whole swings, so a phase of 0.25 starts at the peak: with pulse 0.1 the size is
  // then 1.1. Pulse and swing share this wave and peak together.
  float cycle = static_cast<float>(time) * l.pulseSpeed + l.phase + extraPhase;
  float wave = std::sin(cycle * 2 * Pi);
  float size = 1 + l.pulse * wave;
  float turn = l.spin * static_cast<float>(time) + l.swing * wave;
  if (size == 1 && turn == 0) return {};
  // Read from the right: the pivot moves to the origin, the shape is scaled and turned there, and
  // the pivot goes back.
  return Affine2D::Translate(l.pivot) * Affine2D::Rotate(turn) * Affine2D::Scale({size, size}) * Affine2D::Translate(-l.pivot);
}

}  // namespace

// Get builds error paths such as layers[0].points from the same names by hand, so a renamed field
// must be changed there as well.
void MaterialLayer::Describe(Fields<MaterialLayer>& f) {
  f.Add("shape", &MaterialLayer::shape)
      .Add("center", &MaterialLayer::center)
      .Add("radius", &MaterialLayer::radius)
      .Add("innerRadius", &MaterialLayer::innerRadius)
      .Add("width", &MaterialLayer::width)
      .Add("min", &MaterialLayer::min)
      .Add("max", &MaterialLayer::max)
      .Add("cornerRadius", &MaterialLayer::cornerRadius)
      .Add("points", &MaterialLayer::points)
      .Add("from", &MaterialLayer::from)
      .Add("to", &MaterialLayer::to)
      .Add("startAngle", &MaterialLayer::startAngle)
      .Add("endAngle", &MaterialLayer::endAngle)
      .Add("count", &MaterialLayer::count)
      .Add("color", &MaterialLayer::color)
      .Add("opacity", &MaterialLayer::opacity)
      .Add("gradient", &MaterialLayer::gradient)
      .Add("blend", &MaterialLayer::blend)
      .Add("upright", &MaterialLayer::upright)
      .Add("space", &MaterialLayer::space)
      .Add("anchor", &MaterialLayer::anchor)
      .Add("pivot", &MaterialLayer::pivot)
      .Add("spin", &MaterialLayer::spin)
      .Add("pulse", &MaterialLayer::pulse)
      .Add("swing", &MaterialLayer::swing)
      .Add("pulseSpeed", &MaterialLayer::pulseSpeed)
      .Add("phase", &MaterialLayer::phase)
      .Add("scatter", &MaterialLayer::scatter)
      .Add("scroll", &MaterialLayer::scroll)
      .Add("spacing", &MaterialLayer::spacing)
      .Add("amplitude", &MaterialLayer::amplitude)
      .Add("band", &MaterialLayer::band)
      .Add("perCell", &MaterialLayer::perCell)
      .Add("topRow", &MaterialLayer::topRow)
      .Add("glow", &MaterialLayer::glow);
}

void Material::Describe(Fields<Material>& f) { f.Add("layers", &Material::layers).Add("tileSize", &Material::tileSize); }

// The cache is asked before the name is checked, so a material from Define is found under any
// name. A load that throws stores nothing, and the next call reads the file again.
std::shared_ptr<const Material> MaterialLibrary::Get(std::string_view name) {
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  if (!IsAssetName(name)) throw DataError({}, fmt::format("'{}' is not a material name", name));
  std::string label = FileOf(name).string();
  Json doc = ParseJson(ReadTextFile(label), label);
  auto material = std::make_shared<Material>();
  // Field errors know just the path inside the document; they are caught here to add the file's
  // name. Read and parse errors arise before this block and pass through unchanged.
  try {
    NoReferences ctx;
    ReadValue(ValueReader(doc), *material, ctx);
    for (size_t i = 0; i < material->layers.size(); ++i) {
      const MaterialLayer& l = material->layers[i];
      std::string at = fmt::format("layers[{}]", i);
      if (l.shape == MaterialShape::Polygon && l.points.size() < 3) throw FieldError(at + ".points", "a polygon needs 3 points or more");
      // The checks are written as negated comparisons so that NaN fails them too. They apply
      // whatever the shape, so even a circle is refused with spacing 0.
      if (!(l.spacing > 0)) throw FieldError(at + ".spacing", "must be above 0");
      if (!(l.radius >= 0)) throw FieldError(at + ".radius", "must not be negative");
      if (!(l.width >= 0)) throw FieldError(at + ".width", "must not be negative");
      if (!(l.innerRadius >= 0)) throw FieldError(at + ".innerRadius", "must not be negative");
      if (!(l.band >= 0)) throw FieldError(at + ".band", "must not be negative");
      if (!(l.opacity >= 0 && l.opacity <= 1)) throw FieldError(at + ".opacity", "must be 0 to 1");
      if (!(l.scatter >= 0 && l.scatter <= 1)) throw FieldError(at + ".scatter", "must be 0 to 1");
      if (l.shape == MaterialShape::Star && (l.count < 3 || l.count > 32)) throw FieldError(at + ".count", "a star has 3 to 32 points");
    }
    // DrawMaterial divides by this to count cells, so the bound also limits the work: a sprite 10
    // units wide has at most 200 columns.
    if (!(material->tileSize > 0.05f)) throw FieldError("tileSize", "must be above 0.05");
  } catch (const FieldError& e) {
    throw DataError({label, {}, {}, e.Path()}, e.Detail());
  }
  // Stored only once every check has passed. Callers share ownership, so a material they hold
  // outlives Clear or a later Define.
  Cache()[std::string(name)] = material;
  return material;
}

// Looks for the file without reading it, so Get can still throw after a true. The error code turns
// a file system failure into false instead of an exception.
bool MaterialLibrary::Exists(std::string_view name) {
  std::error_code ec;
  return Cache().count(name) || (IsAssetName(name) && std::filesystem::is_regular_file(FileOf(name), ec));
}

// Replaces an entry of the same name and skips the checks that Get makes. Those who already hold
// the old material keep it.
void MaterialLibrary::Define(std::string name, Material material) {
  Cache()[std::move(name)] = std::make_shared<const Material>(std::move(material));
}

void MaterialLibrary::Clear() { Cache().clear(); }

const Material& MaterialLibrary::Missing() {
  static const Material missing = [] {
    Material m;
    MaterialLayer back;
    back.shape = MaterialShape::Rect;
    back.color = Color{1, 0, 1, 1};
    // Copied from the full square to inherit its shape; the two dark quarters, lower left and
    // upper right, make a checkerboard.
    MaterialLayer cross = back;
    cross.min = {-0.5f, -0.5f};
    cross.max = {0, 0};
    cross.color = Color{0.2f, 0, 0.2f, 1};
    MaterialLayer cross2 = cross;
    cross2.min = {0, 0};
    cross2.max = {0.5f, 0.5f};
    m.layers = {back, cross, cross2};
    return m;
  }();
  return missing;
}

void DrawMaterial(Painter& painter, const Material& material, const MaterialInputs& in, const Affine2D& objectToWorld) {
  // The object's map without its rotation, for layers that stay upright.
  Vector2 origin{objectToWorld.tx, objectToWorld.ty};
  // Lengths of the object's two axes after mapping, which is its scale whatever the rotation.
  float sx = std::sqrt(objectToWorld.a * objectToWorld.a + objectToWorld.c * objectToWorld.c);
  float sy = std::sqrt(objectToWorld.b * objectToWorld.b + objectToWorld.d * objectToWorld.d);
  // A length cannot be negative, so a mirrored object is recognised by its determinant. The flip
  // goes on x, even if the object was mirrored on y.
  if (objectToWorld.a * objectToWorld.d - objectToWorld.b * objectToWorld.c < 0) sx = -sx;
  const Affine2D upright = Affine2D::Translate(origin) * Affine2D::Scale({sx, sy});
  const float tile = material.tileSize;
  // The small allowance keeps rounding from adding a column: 3.0001 tiles still make 3. A size of
  // 2.5 makes 3, and the last column overhangs on the right, since cells are laid from the left.
  const int columns = in.tiled ? std::max(1, static_cast<int>(std::ceil(in.size.x / tile - 1e-3f))) : 1;
  const int rows = in.tiled ? std::max(1, static_cast<int>(std::ceil(in.size.y / tile - 1e-3f))) : 1;

  for (size_t index = 0; index < material.layers.size(); ++index) {
    const MaterialLayer& layer = material.layers[index];
    float opacity = layer.opacity;
    if (layer.glow) {
      if (!(painter.Glow() > 0)) continue;
      // Glow above 1 can strengthen a layer, but only up to full opacity: 0.5 at glow 3 gives 1.
      opacity = std::min(1.0f, opacity * painter.Glow());
    }
    Color color = Tinted(layer.color, in.tint, opacity);
    Color second = layer.gradient ? Tinted(*layer.gradient, in.tint, opacity) : color;
    // Opaque colours blend to themselves: drawn unblended, the software renderer's fastest.
    const bool opaque = color.a >= 1 && second.a >= 1;
    // Only normal blending may be swapped; adding and multiplying need the background even for
    // opaque colours.
    painter.SetBlend(layer.blend == BlendMode::Blend && opaque ? BlendMode::None : layer.blend);
    const bool hasSecond = layer.gradient.has_value();
    const Affine2D& base = layer.upright ? upright : objectToWorld;

    if (layer.shape == MaterialShape::Chevrons || layer.shape == MaterialShape::Wave || layer.shape == MaterialShape::Frame) {
      // World units about the sprite's centre.
      painter.SetModel(base);
      if (layer.shape == MaterialShape::Chevrons) DrawChevrons(painter, layer, in, color);
      else if (layer.shape == MaterialShape::Wave) DrawWave(painter, layer, in, color, second, hasSecond);
      else DrawFrame(painter, layer, in, color);
      continue;
    }
    if (layer.space == MaterialSpace::World) {
      // Only the anchor is stretched with the sprite: (0.5, 0.5) on a 4 by 2 sprite is (2, 1), its
      // top right corner. Such a layer is drawn once even on a tiled sprite.
      Vector2 at{layer.anchor.x * in.size.x, layer.anchor.y * in.size.y};
      painter.SetModel(base * Affine2D::Translate(at) * Motion(layer, in.time, 0));
      DrawShape(painter, layer, color, second, hasSecond);
      continue;
    }
    if (!in.tiled || !layer.perCell) {
      // Motion happens in the unit square before the stretch, so a shape spinning on a sprite that
      // is not square skews as it turns.
      painter.SetModel(base * Affine2D::Scale(in.size) * Motion(layer, in.time, 0));
      DrawShape(painter, layer, color, second, hasSecond);
      continue;
    }
    // Each layer takes three hash salts of its own, from index * 3 on. Inserting a layer therefore
    // changes the scatter of those after it.
    const auto salt = static_cast<uint32_t>(index);
    // Cells off the view are skipped: a big tiled sprite (lava) costs what shows of it.
    const Vector2 viewHalf = painter.View().HalfExtents(), viewCentre = painter.View().center;
    // With full scatter a cell's corner can lie one tile from the unscattered centre on each axis,
    // about 1.41 tiles when turned; 1.5 covers that for shapes that stay within their cell.
    const float reach = tile * std::max(std::fabs(sx), std::fabs(sy)) * 1.5f;
    // Rows count up from the bottom, so the top row is the last one.
    for (int row = layer.topRow ? rows - 1 : 0; row < rows; ++row)
      for (int col = 0; col < columns; ++col) {
        Vector2 cell{-in.size.x * 0.5f + (col + 0.5f) * tile, -in.size.y * 0.5f + (row + 0.5f) * tile};
        Vector2 at = base.Apply(cell);
        if (std::fabs(at.x - viewCentre.x) > viewHalf.x + reach || std::fabs(at.y - viewCentre.y) > viewHalf.y + reach) continue;
        float extra = 0;
        if (layer.scatter != 0) {
          // The noise is centred on 0, so scatter 0.4 with tiles of 1 moves a shape by at most 0.2
          // on each axis.
          cell += Vector2{CellNoise(col, row, salt * 3) - 0.5f, CellNoise(col, row, salt * 3 + 1) - 0.5f} * (layer.scatter * tile);
          extra = CellNoise(col, row, salt * 3 + 2);
        }
        painter.SetModel(base * Affine2D::Translate(cell) * Affine2D::Scale({tile, tile}) * Motion(layer, in.time, extra));
        DrawShape(painter, layer, color, second, hasSecond);
      }
  }
  painter.SetBlend(BlendMode::Blend);
}

}  // namespace platform
