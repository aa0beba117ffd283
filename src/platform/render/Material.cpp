#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/Value.h"
#include "platform/json/Json.h"
#include "platform/render/Painter.h"

namespace platform {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct AssetContext final : ReadContext {
  SceneObject* FindObject(std::string_view) override { return nullptr; }
  void Defer(std::function<void()> fixup) override { fixup(); }
  bool TemplateExists(std::string_view) override { return false; }
};

std::map<std::string, std::shared_ptr<const Material>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Material>, std::less<>> cache;
  return cache;
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

std::filesystem::path FileOf(std::string_view name) {
  return Engine::Current().DataDir() / "materials" / (std::string(name) + ".json");
}

Color Tinted(const PaletteColor& c, Color tint) {
  Color k = Palette::Resolve(c);
  return {k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a};
}

void DrawShape(Painter& p, const MaterialLayer& l, Color color, Color second, bool hasSecond) {
  switch (l.shape) {
    case MaterialShape::Circle:
      if (hasSecond) p.RadialGradient(l.center, l.radius, color, second);
      else p.Circle(l.center, l.radius, color);
      break;
    case MaterialShape::Ring:
      p.Ring(l.center, std::max(0.0f, l.radius - l.width), l.radius, color);
      break;
    case MaterialShape::Arc:
      p.Arc(l.center, std::max(0.0f, l.radius - l.width), l.radius, l.startAngle, l.endAngle, color);
      break;
    case MaterialShape::Rect:
      if (hasSecond) p.VerticalGradient(l.min, l.max, color, second);
      else p.Rect(l.min, l.max, color);
      break;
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
      int n = std::clamp(l.count, 3, 32);
      std::vector<Vector2> outline;
      for (int k = 0; k < 2 * n; ++k) {
        float r = k % 2 == 0 ? l.radius : l.innerRadius;
        float t = Pi / 2 + Pi * k / n;
        outline.push_back(l.center + Vector2{std::cos(t), std::sin(t)} * r);
      }
      // A star is not convex: a fan from its centre.
      for (int k = 0; k < 2 * n; ++k) p.Triangle(l.center, outline[k], outline[(k + 1) % (2 * n)], color);
      break;
    }
    case MaterialShape::Chevrons:
    case MaterialShape::Wave:
      break;  // drawn over the whole sprite, see DrawAreaShape
  }
}

// Chevrons travel along the flow over the whole sprite, fading in and out at its ends.
void DrawChevrons(Painter& p, const MaterialLayer& l, const MaterialInputs& in, Color color) {
  Vector2 flow = in.flow.Normalized();
  if (flow == Vector2{}) flow = {1, 0};
  Vector2 side{-flow.y, flow.x};
  float length = std::fabs(flow.x) * in.size.x + std::fabs(flow.y) * in.size.y;
  float across = std::fabs(side.x) * in.size.x + std::fabs(side.y) * in.size.y;
  float spacing = std::max(l.spacing, 0.1f);
  float arm = std::min(across * 0.35f, spacing * 0.45f);
  float shift = std::fmod(static_cast<float>(in.time) * l.scroll, spacing);
  if (shift < 0) shift += spacing;
  for (float s = -length * 0.5f - spacing + shift; s <= length * 0.5f + spacing; s += spacing) {
    float tip = s + arm * 0.5f;
    float edge = std::min(tip + length * 0.5f, length * 0.5f - s + arm * 0.5f);
    if (edge <= 0) continue;
    float fade = std::clamp(edge / std::max(spacing * 0.6f, 1e-3f), 0.0f, 1.0f);
    Color c{color.r, color.g, color.b, color.a * fade};
    Vector2 apex = flow * tip, back = flow * (tip - arm);
    p.Line(back + side * arm, apex, l.width, c);
    p.Line(apex, back - side * arm, l.width, c);
  }
}

// A filled surface whose top edge waves: lava.
void DrawWave(Painter& p, const MaterialLayer& l, const MaterialInputs& in, Color color, Color second, bool hasSecond) {
  Vector2 half = in.size * 0.5f;
  float length = std::max(l.spacing, 0.05f);
  int n = std::clamp(static_cast<int>(in.size.x / length * 8), 4, 400);
  float phase = static_cast<float>(in.time) * l.scroll / length * 2 * Pi;
  Color top = hasSecond ? second : color;
  for (int k = 0; k < n; ++k) {
    float x0 = -half.x + in.size.x * k / n, x1 = -half.x + in.size.x * (k + 1) / n;
    float y0 = half.y + l.amplitude * std::sin(x0 / length * 2 * Pi + phase);
    float y1 = half.y + l.amplitude * std::sin(x1 / length * 2 * Pi + phase);
    p.Quad({x0, -half.y}, {x1, -half.y}, {x1, y1}, {x0, y0}, color, color, top, top);
  }
}

}  // namespace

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
      .Add("gradient", &MaterialLayer::gradient)
      .Add("blend", &MaterialLayer::blend)
      .Add("upright", &MaterialLayer::upright)
      .Add("spin", &MaterialLayer::spin)
      .Add("pulse", &MaterialLayer::pulse)
      .Add("pulseSpeed", &MaterialLayer::pulseSpeed)
      .Add("scroll", &MaterialLayer::scroll)
      .Add("spacing", &MaterialLayer::spacing)
      .Add("amplitude", &MaterialLayer::amplitude)
      .Add("perCell", &MaterialLayer::perCell)
      .Add("topRow", &MaterialLayer::topRow);
}

void Material::Describe(Fields<Material>& f) { f.Add("layers", &Material::layers).Add("tileSize", &Material::tileSize); }

std::shared_ptr<const Material> MaterialLibrary::Get(std::string_view name) {
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  if (!ValidName(name)) throw DataError({}, fmt::format("'{}' is not a material name", name));
  std::string label = FileOf(name).string();
  Json doc = ParseJson(ReadTextFile(label), label);
  auto material = std::make_shared<Material>();
  try {
    AssetContext ctx;
    ReadValue(ValueReader(doc), *material, ctx);
    for (size_t i = 0; i < material->layers.size(); ++i) {
      const MaterialLayer& l = material->layers[i];
      std::string at = fmt::format("layers[{}]", i);
      if (l.shape == MaterialShape::Polygon && l.points.size() < 3) throw FieldError(at + ".points", "a polygon needs 3 points or more");
      if (!(l.spacing > 0)) throw FieldError(at + ".spacing", "must be above 0");
      if (!(l.radius >= 0) || !(l.width >= 0)) throw FieldError(at, "radius and width must not be negative");
    }
    if (!(material->tileSize > 0.05f)) throw FieldError("tileSize", "must be above 0.05");
  } catch (const FieldError& e) {
    throw DataError({label, {}, {}, e.Path()}, e.Detail());
  }
  Cache()[std::string(name)] = material;
  return material;
}

bool MaterialLibrary::Exists(std::string_view name) {
  std::error_code ec;
  return Cache().count(name) || (ValidName(name) && std::filesystem::is_regular_file(FileOf(name), ec));
}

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
  float sx = std::sqrt(objectToWorld.a * objectToWorld.a + objectToWorld.c * objectToWorld.c);
  float sy = std::sqrt(objectToWorld.b * objectToWorld.b + objectToWorld.d * objectToWorld.d);
  if (objectToWorld.a * objectToWorld.d - objectToWorld.b * objectToWorld.c < 0) sx = -sx;
  const Affine2D upright = Affine2D::Translate(origin) * Affine2D::Scale({sx, sy});
  const float tile = material.tileSize;
  const int columns = in.tiled ? std::max(1, static_cast<int>(std::ceil(in.size.x / tile - 1e-3f))) : 1;
  const int rows = in.tiled ? std::max(1, static_cast<int>(std::ceil(in.size.y / tile - 1e-3f))) : 1;

  for (const MaterialLayer& layer : material.layers) {
    painter.SetBlend(layer.blend);
    Color color = Tinted(layer.color, in.tint);
    Color second = layer.gradient ? Tinted(*layer.gradient, in.tint) : color;
    const Affine2D& base = layer.upright ? upright : objectToWorld;
    float swing = layer.pulse != 0 ? 1 + layer.pulse * std::sin(static_cast<float>(in.time) * layer.pulseSpeed * 2 * Pi) : 1;
    Affine2D motion = Affine2D::Rotate(layer.spin * static_cast<float>(in.time)) * Affine2D::Scale({swing, swing});

    bool area = layer.shape == MaterialShape::Chevrons || layer.shape == MaterialShape::Wave || !layer.perCell;
    if (area) {
      // World units about the sprite's centre.
      painter.SetModel(base);
      if (layer.shape == MaterialShape::Chevrons) DrawChevrons(painter, layer, in, color);
      else if (layer.shape == MaterialShape::Wave) DrawWave(painter, layer, in, color, second, layer.gradient.has_value());
      else {
        painter.SetModel(base * Affine2D::Scale(in.size) * motion);
        DrawShape(painter, layer, color, second, layer.gradient.has_value());
      }
      continue;
    }
    if (!in.tiled) {
      painter.SetModel(base * Affine2D::Scale(in.size) * motion);
      DrawShape(painter, layer, color, second, layer.gradient.has_value());
      continue;
    }
    for (int row = layer.topRow ? rows - 1 : 0; row < rows; ++row)
      for (int col = 0; col < columns; ++col) {
        Vector2 cell{-in.size.x * 0.5f + (col + 0.5f) * tile, -in.size.y * 0.5f + (row + 0.5f) * tile};
        painter.SetModel(base * Affine2D::Translate(cell) * Affine2D::Scale({tile, tile}) * motion);
        DrawShape(painter, layer, color, second, layer.gradient.has_value());
      }
  }
  painter.SetBlend(BlendMode::Blend);
}

}  // namespace platform
