#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/render/Affine2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/Palette.h"

namespace platform {

class Painter;

enum class MaterialShape : int32_t { Circle, Ring, Rect, RoundedRect, Polygon, Line, Arc, Star, Chevrons, Wave, Frame };
template <>
struct EnumNames<MaterialShape> {
  static constexpr std::pair<MaterialShape, const char*> Values[] = {
      {MaterialShape::Circle, "circle"}, {MaterialShape::Ring, "ring"},         {MaterialShape::Rect, "rect"},
      {MaterialShape::RoundedRect, "roundedRect"}, {MaterialShape::Polygon, "polygon"}, {MaterialShape::Line, "line"},
      {MaterialShape::Arc, "arc"},       {MaterialShape::Star, "star"},         {MaterialShape::Chevrons, "chevrons"},
      {MaterialShape::Wave, "wave"},     {MaterialShape::Frame, "frame"}};
};
/// Unit: the shape is in the sprite's unit square, stretched over its size. World: in world
/// units, not stretched, its origin at `anchor` (a point of the unit square).
enum class MaterialSpace : int32_t { Unit, World };
template <>
struct EnumNames<MaterialSpace> {
  static constexpr std::pair<MaterialSpace, const char*> Values[] = {{MaterialSpace::Unit, "unit"}, {MaterialSpace::World, "world"}};
};
template <>
struct EnumNames<BlendMode> {
  static constexpr std::pair<BlendMode, const char*> Values[] = {
      {BlendMode::None, "none"}, {BlendMode::Blend, "normal"}, {BlendMode::Add, "add"}, {BlendMode::Multiply, "multiply"}};
};

/// One shape of a material, in the sprite's unit square ([-0.5, 0.5] on each axis, y up), or
/// in world units (`space`). Chevrons, waves and frames cover the whole sprite, in world
/// units about its centre. Which members a shape reads is listed in docs/art.md.
struct MaterialLayer {
  MaterialShape shape = MaterialShape::Circle;
  Vector2 center{0, 0};
  float radius = 0.5f;
  float innerRadius = 0.25f;
  float width = 0.1f;
  Vector2 min{-0.5f, -0.5f};
  Vector2 max{0.5f, 0.5f};
  float cornerRadius = 0.1f;
  std::vector<Vector2> points;
  Vector2 from{-0.5f, 0};
  Vector2 to{0.5f, 0};
  float startAngle = 0;
  float endAngle = 360;
  int32_t count = 5;
  PaletteColor color;
  /// Multiplies the colours' alpha: one palette colour, several strengths.
  float opacity = 1;
  /// A second colour: a circle shades to it at its rim, a rectangle or wave towards its top.
  std::optional<PaletteColor> gradient;
  BlendMode blend = BlendMode::Blend;
  /// Drawn without the object's rotation (eyes on a rolling ball).
  bool upright = false;
  MaterialSpace space = MaterialSpace::Unit;
  Vector2 anchor{0, 0};  // world space: where the shape's origin sits, in the unit square
  /// The point spin, swing and pulse turn and scale about.
  Vector2 pivot{0, 0};
  float spin = 0;        // degrees per second
  float pulse = 0;       // share by which the size swings
  float swing = 0;       // degrees the shape rocks either way
  float pulseSpeed = 1;  // swings per second, for pulse and swing
  float phase = 0;       // share of a swing by which this layer is ahead
  /// Tiled cell layers: each cell moves its shape up to this share of a cell off its centre
  /// and shifts its phase, by a fixed hash of the cell, so that rows do not look stamped.
  float scatter = 0;
  float scroll = 0;      // chevrons and waves: world units per second along the sprite's flow
  float spacing = 1;     // chevrons: apart; waves: wave length
  float amplitude = 0.1f;
  /// Waves: the thickness of a ribbon under the waving edge; 0 fills down to the bottom.
  float band = 0;
  /// Tiled sprites: repeated in every cell (true) or drawn once over the whole sprite.
  bool perCell = true;
  /// Tiled sprites: only in the top row of cells.
  bool topRow = false;
  /// A halo of light: drawn only while the scene glows, its opacity scaled by the glow's
  /// intensity, so the post-processing volume turns it up and down.
  bool glow = false;

  static void Describe(Fields<MaterialLayer>& f);
};

/// What a sprite looks like: shapes drawn in order, from data/materials/NAME.json.
struct Material {
  std::vector<MaterialLayer> layers;
  /// Tiled sprites repeat the cell layers every tileSize world units.
  float tileSize = 1;

  static void Describe(Fields<Material>& f);
};

/// Per-sprite values a material reads.
struct MaterialInputs {
  Color tint = Color::White();
  double time = 0;        // game seconds, for moving layers
  Vector2 flow{1, 0};     // the direction moving layers travel, in the sprite's own axes
  Vector2 size{1, 1};     // the sprite's drawn size, world units before the object's scale
  bool tiled = false;
};

class MaterialLibrary {
 public:
  /// The material of that name, loaded once. Throws DataError naming the file and field.
  static std::shared_ptr<const Material> Get(std::string_view name);
  static bool Exists(std::string_view name);
  static void Define(std::string name, Material material);
  static void Clear();
  /// What a missing or broken material draws as: a magenta square that shows the gap.
  static const Material& Missing();
};

/// Draws a material through the painter, whose model map is the sprite's object; the
/// sprite's size scales the unit square (or tiles it).
void DrawMaterial(Painter& painter, const Material& material, const MaterialInputs& in, const Affine2D& objectToWorld);

}  // namespace platform
