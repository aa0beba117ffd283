/*
 * Converts one Tiled object from pixels with y down to world units with y up, and rejects objects
 * that do not fit their kind. Read first refuses unsupported members, then branches on the kind's
 * shape to fill the bounding box, and the position is derived from that box or from the object's
 * origin. Triangles go on to RightTriangle, which needs the finished box to find the right angle.
 * Grid kinds also get whole-number cell fields, after checks or snapping that depend on the shape.
 */
#include "game/progress/LevelObjectShape.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/progress/LevelImporter.h"

namespace game {
namespace {

using Kinds = LevelObjectKinds;
using platform::Json;
using platform::Vector2;

// Blocks paint every cell they cover; a bound on their sides keeps a broken map from
// making the build walk billions of cells.
constexpr int MaxGridSide = 1000;

// The article is part of each phrase because the messages are built as "a {kind} is {shape}".
const char* ShapeName(Kinds::Shape s) {
  switch (s) {
    case Kinds::Shape::Rectangle: return "a rectangle";
    case Kinds::Shape::Triangle: return "a triangle (a polygon of 3 points)";
    case Kinds::Shape::Point: return "a point";
    case Kinds::Shape::Polygon: return "a polygon";
  }
  return "?";
}

// A right triangle with its legs along the axes: which corner holds the right angle gives
// the flips (bottom left none, bottom right flipX, top left flipY, top right both).
void RightTriangle(const TiledReader& r, LevelObjectShape& p, const Kinds::Kind& kind) {
  auto near = [](double a, double b) { return std::abs(a - b) < 1e-4; };
  // Marks which corners of the bounding box are taken. Two points on the same corner mark it once,
  // so the count below comes out under 3 and the polygon is refused.
  bool corners[2][2] = {};  // [right][top]
  for (Vector2 v : p.points) {
    bool atX = near(v.x, p.minX) || near(v.x, p.maxX), atY = near(v.y, p.minY) || near(v.y, p.maxY);
    // A box without width or height is refused as well, since a point would then match both of its
    // sides at once.
    if (!atX || !atY || near(p.minX, p.maxX) || near(p.minY, p.maxY))
      r.Fail("polygon", "expected a right triangle with its legs along the grid");
    corners[near(v.x, p.maxX)][near(v.y, p.maxY)] = true;
  }
  int count = corners[0][0] + corners[0][1] + corners[1][0] + corners[1][1];
  if (count != 3) r.Fail("polygon", "expected a right triangle with its legs along the grid");
  // The right angle sits opposite the bounding-box corner the triangle leaves out.
  for (int right = 0; right < 2; ++right)
    for (int top = 0; top < 2; ++top)
      if (!corners[right][top]) {
        // With points (0,0), (2,0) and (0,1) the top right corner is free, so right and top are
        // both 1, neither flip is set and the right angle is at the bottom left.
        p.flipX = right == 0;
        p.flipY = top == 0;
      }
  if (kind.grid) {
    for (double v : {p.minX, p.maxX, p.minY, p.maxY})
      if (!near(v, std::round(v))) r.Fail("polygon", "the triangle's corners must lie on cell corners");
    // Rounds instead of truncating, because a corner that passed the check may still be slightly
    // below a whole number, and 2.99999 must become 3.
    int left = static_cast<int>(std::lround(p.minX)), bottom = static_cast<int>(std::lround(p.minY));
    p.width = static_cast<int>(std::lround(p.maxX - p.minX));
    p.height = static_cast<int>(std::lround(p.maxY - p.minY));
    // Uses the same cell rule as gridFields in Read, so a triangle and a rectangle over the same
    // cells get the same cell. Keep the two in step.
    p.cellX = left + p.width / 2;
    p.cellY = bottom + p.height / 2;
    if (p.width > MaxGridSide || p.height > MaxGridSide)
      r.Fail("polygon", fmt::format("larger than {} cells on a side", MaxGridSide));
  }
}

}  // namespace

LevelObjectShape LevelObjectShape::Read(const TiledReader& r, const Json& o, const Kinds::Kind& kind, int mapHeight) {
  const double h = mapHeight;
  const double tile = LevelImporter::TileSize;
  double x = r.Number(o, "x", 0), y = r.Number(o, "y", 0);
  // Number has already supplied 0 for an absent coordinate, so only this check tells a missing
  // member from a real 0.
  if (!o.contains("x")) r.Fail("x", "missing");
  if (!o.contains("y")) r.Fail("y", "missing");
  if (r.Number(o, "rotation", 0) != 0) r.Fail("rotation", "rotated objects are not supported");
  if (o.contains("gid")) r.Fail("gid", "tile objects are not supported; use a rectangle");
  if (o.contains("template")) r.Fail("template", "Tiled object templates are not supported");
  for (const char* key : {"ellipse", "point", "text", "polyline"}) {
    // The "point" marker is accepted only for point kinds. For the other keys, and for other
    // kinds, a value of false counts the same as an absent member.
    bool expected = std::string(key) == "point" && kind.shape == Kinds::Shape::Point;
    if (o.contains(key) && !(o[key].is_boolean() && !o[key].get<bool>()) && !expected)
      r.Fail(key, fmt::format("a {} is {}", kind.name, ShapeName(kind.shape)));
  }
  if (o.contains("polygon") && kind.shape != Kinds::Shape::Triangle && kind.shape != Kinds::Shape::Polygon)
    r.Fail("polygon", fmt::format("a {} is {}", kind.name, ShapeName(kind.shape)));

  LevelObjectShape p;
  auto worldX = [&](double px) { return px / tile; };
  // Flips the axis using the map height in cells: on a map 20 cells high with 32 px tiles, 64 px
  // from the top becomes 20 - 2 = 18.
  auto worldY = [&](double py) { return h - py / tile; };
  // Checks the raw pixel value: with 32 px tiles, 64 px is 2 cells and passes, while 48 px is 1.5
  // cells and fails. Kinds without the grid flag skip the check.
  auto onGrid = [&](double v, const char* field) {
    if (!kind.grid) return;
    double cells = v / tile;
    if (std::abs(cells - std::round(cells)) > 1e-4)
      r.Fail(field, fmt::format("{} px is not on a cell edge (multiples of {} px)", v, LevelImporter::TileSize));
  };
  // Needs the bounding box to be set. From left edge 3, a width of 3 covers cells 3 to 5 and gives
  // cell 4; a width of 2 covers cells 3 and 4 and also gives cell 4.
  auto gridFields = [&]() {
    int left = static_cast<int>(std::lround(p.minX)), bottom = static_cast<int>(std::lround(p.minY));
    p.width = static_cast<int>(std::lround(p.maxX - p.minX));
    p.height = static_cast<int>(std::lround(p.maxY - p.minY));
    // A block's grid cell: its centre for odd sizes, the cell right of / above the centre
    // line for even ones.
    p.cellX = left + p.width / 2;
    p.cellY = bottom + p.height / 2;
  };

  switch (kind.shape) {
    case Kinds::Shape::Rectangle: {
      if (o.contains("polygon")) r.Fail("polygon", fmt::format("a {} is a rectangle", kind.name));
      double w = r.Number(o, "width", 0), hh = r.Number(o, "height", 0);
      // An absent width reads as 0 and fails here too.
      if (w <= 0) r.Fail("width", "a rectangle needs a width above 0");
      if (hh <= 0) r.Fail("height", "a rectangle needs a height above 0");
      onGrid(x, "x");
      onGrid(y, "y");
      onGrid(w, "width");
      onGrid(hh, "height");
      p.minX = worldX(x);
      p.maxX = worldX(x + w);
      // The object's y is its top edge, so it gives maxY, and the lower edge y + hh gives minY.
      // Swapping them would turn the box upside down.
      p.maxY = worldY(y);
      p.minY = worldY(y + hh);
      if (kind.grid) {
        gridFields();
        if (p.width > MaxGridSide) r.Fail("width", fmt::format("wider than {} cells", MaxGridSide));
        if (p.height > MaxGridSide) r.Fail("height", fmt::format("higher than {} cells", MaxGridSide));
      }
      break;
    }
    case Kinds::Shape::Triangle:
    case Kinds::Shape::Polygon: {
      auto it = o.find("polygon");
      if (it == o.end() || !it->is_array()) r.Fail("polygon", fmt::format("a {} is {}", kind.name, ShapeName(kind.shape)));
      // Zero means no exact count is required; the check for at least 3 points then applies.
      size_t want = kind.shape == Kinds::Shape::Triangle ? 3 : 0;
      if (want && it->size() != want) r.Fail("polygon", fmt::format("expected 3 points, got {}", it->size()));
      if (!want && it->size() < 3) r.Fail("polygon", fmt::format("expected at least 3 points, got {}", it->size()));
      if (it->size() > 10000) r.Fail("polygon", "too many points");
      // Starts with an inverted box, so the first point replaces all four limits.
      p.minX = p.minY = 1e300;
      p.maxX = p.maxY = -1e300;
      for (const Json& pt : *it) {
        if (!pt.is_object()) r.Fail("polygon", "expected points {\"x\", \"y\"}");
        // NAN stands in for an absent coordinate, so the finite check catches it; a fallback of 0
        // would pass as a real point.
        double px = r.Number(pt, "x", NAN), py = r.Number(pt, "y", NAN);
        if (!std::isfinite(px) || !std::isfinite(py)) r.Fail("polygon", "a point lacks x or y");
        // Polygon points are relative to the object's x and y, so the offset is added before
        // converting. The limits below are taken from the same narrowed floats, which keeps them
        // equal to the outermost points.
        Vector2 w{static_cast<float>(worldX(x + px)), static_cast<float>(worldY(y + py))};
        p.points.push_back(w);
        p.minX = std::min<double>(p.minX, w.x);
        p.maxX = std::max<double>(p.maxX, w.x);
        p.minY = std::min<double>(p.minY, w.y);
        p.maxY = std::max<double>(p.maxY, w.y);
      }
      if (kind.shape == Kinds::Shape::Triangle) RightTriangle(r, p, kind);
      break;
    }
    case Kinds::Shape::Point: {
      double w = r.Number(o, "width", 0), hh = r.Number(o, "height", 0);
      // Takes the centre, so a point kind drawn as a rectangle works too; without a size this is
      // simply x and y.
      p.minX = p.maxX = worldX(x + w / 2);
      p.minY = p.maxY = worldY(y + hh / 2);
      if (kind.grid) {
        // Snaps to the centre of the containing cell: 3.2 gives cell 3 and position 3.5. Using
        // floor keeps this right below zero, where -0.5 belongs to cell -1 and a plain cast would
        // give 0.
        p.cellX = static_cast<int>(std::floor(p.minX));
        p.cellY = static_cast<int>(std::floor(p.minY));
        p.minX = p.maxX = p.cellX + 0.5;
        p.minY = p.maxY = p.cellY + 0.5;
      }
      break;
    }
  }
  // A polygon keeps its Tiled origin as position, which need not be inside its box. The other
  // shapes use the centre of the box.
  if (kind.shape == Kinds::Shape::Polygon) {
    p.posX = worldX(x);
    p.posY = worldY(y);
  } else {
    p.posX = (p.minX + p.maxX) / 2;
    p.posY = (p.minY + p.maxY) / 2;
  }
  return p;
}

}  // namespace game
