#include "platform/tilemap/TilemapRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Palette.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SoftwareCanvas.h"
#include "platform/tilemap/OverrideTile.h"
#include "platform/tilemap/RuleTile.h"
#include "platform/tilemap/Tilemap.h"

namespace platform {
namespace {

Color Scale(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

// A fixed value in [0, 1) per cell and purpose: the same picture every frame and every run.
float Noise(Vector3Int cell, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(cell.x) * 374761393u + static_cast<uint32_t>(cell.y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void TilemapRenderer::Describe(Fields<TilemapRenderer>& f) {
  DescribeBase(f);
  f.Add("outlineWidth", &TilemapRenderer::outlineWidth);
}

void TilemapRenderer::Awake() {
  Tilemap* tilemap = GetObject().GetComponent<Tilemap>();
  m_Tilemap = tilemap;
  if (tilemap) m_Listener = tilemap->CellChanged().Connect([this](Vector3Int cell) { MarkChanged(cell); });
}

void TilemapRenderer::OnDestroy() {
  if (Tilemap* tilemap = m_Tilemap.Get()) tilemap->CellChanged().Disconnect(m_Listener);
}

TilemapRenderer::ChunkKey TilemapRenderer::KeyOf(Vector3Int cell) {
  return {FloorDiv(cell.x, ChunkCells), FloorDiv(cell.y, ChunkCells)};
}

void TilemapRenderer::MarkChanged(Vector3Int cell) {
  // A rule tile's look follows its eight neighbours, which may lie in the next chunk.
  for (int dx = -1; dx <= 1; dx += 2)
    for (int dy = -1; dy <= 1; dy += 2) m_Chunks[KeyOf(cell + Vector3Int{dx, dy, 0})].dirty = true;
  m_Chunks[KeyOf(cell)].dirty = true;
}

void TilemapRenderer::Rescan() const {
  m_Chunks.clear();
  if (const Tilemap* tilemap = m_Tilemap.Get())
    tilemap->ForEachTile([this](Vector3Int cell, const TileBase&) { m_Chunks[KeyOf(cell)].dirty = true; });
}

void TilemapRenderer::Draw(RenderContext& context) const {
  m_BuiltLastDraw = m_DrawnLastDraw = 0;
  const Tilemap* tilemap = m_Tilemap.Get();
  if (!tilemap) return;
  if (m_SeenClears != tilemap->ClearCount()) {
    m_SeenClears = tilemap->ClearCount();
    Rescan();
  }
  if (m_Palette != Palette::Current()) {
    // Colours are baked into the chunks.
    m_Palette = Palette::Current();
    for (auto& [key, chunk] : m_Chunks) chunk.dirty = true;
  }
  Painter& painter = context.GetPainter();
  Affine2D model = context.ObjectToWorld(GetObject());
  painter.SetModel(model);

  // The chunks the view touches, in the tilemap's cells (the map is not rotated or scaled).
  Bounds view = context.ViewBounds();
  Vector2 anchor{model.tx, model.ty};
  Vector3 lo = view.Min() - Vector3(anchor), hi = view.Max() - Vector3(anchor);
  const int margin = 1;  // decorations reach a little into the next cell
  ChunkKey first = KeyOf({static_cast<int32_t>(std::floor(lo.x)) - margin, static_cast<int32_t>(std::floor(lo.y)) - margin, 0});
  ChunkKey last = KeyOf({static_cast<int32_t>(std::floor(hi.x)) + margin, static_cast<int32_t>(std::floor(hi.y)) + margin, 0});
  std::vector<const Chunk*> visible;
  for (int32_t y = first.y; y <= last.y; ++y)
    for (int32_t x = first.x; x <= last.x; ++x) {
      auto it = m_Chunks.find({x, y});
      if (it == m_Chunks.end()) continue;
      if (it->second.dirty) {
        Build(it->first, it->second);
        ++m_BuiltLastDraw;
      }
      if (!it->second.base.indices.empty() || !it->second.overlay.indices.empty()) visible.push_back(&it->second);
    }
  // Opaque throughout: no blending, the software renderer's fastest fill.
  painter.SetBlend(BlendMode::None);
  for (const Chunk* chunk : visible) painter.Mesh(chunk->base.positions, chunk->base.colors, chunk->base.indices);
  for (const Chunk* chunk : visible) painter.Mesh(chunk->overlay.positions, chunk->overlay.colors, chunk->overlay.indices);
  painter.SetBlend(BlendMode::Blend);
  m_DrawnLastDraw = static_cast<int>(visible.size());
}

namespace {

constexpr uint8_t AllSides = EdgeTop | EdgeRight | EdgeBottom | EdgeLeft;
constexpr float Root2 = 1.41421356f;

// The sides of its cell a shape fills from end to end.
uint8_t FullSides(TileShape shape) {
  switch (shape) {
    case TileShape::Square: return AllSides;
    case TileShape::TriangleBottomLeft: return EdgeBottom | EdgeLeft;
    case TileShape::TriangleBottomRight: return EdgeBottom | EdgeRight;
    case TileShape::TriangleTopLeft: return EdgeTop | EdgeLeft;
    case TileShape::TriangleTopRight: return EdgeTop | EdgeRight;
    case TileShape::Spikes: return 0;
  }
  return 0;
}

uint8_t Opposite(uint8_t side) {
  switch (side) {
    case EdgeTop: return EdgeBottom;
    case EdgeBottom: return EdgeTop;
    case EdgeLeft: return EdgeRight;
    default: return EdgeLeft;
  }
}

}  // namespace

void TilemapRenderer::Build(ChunkKey key, Chunk& chunk) const {
  chunk.dirty = false;
  chunk.base.Clear();
  chunk.overlay.Clear();
  const Tilemap& tilemap = *m_Tilemap;
  // The looks of the chunk and of a ring of cells round it: a side whose neighbour is a
  // triangle that leaves it open is an edge, though the rule tiles count that neighbour in.
  constexpr int Span = ChunkCells + 2;
  std::vector<std::optional<TileLook>> looks(Span * Span);
  auto at = [&](int x, int y) -> std::optional<TileLook>& { return looks[static_cast<size_t>((y + 1) * Span + x + 1)]; };
  bool any = false;
  for (int32_t y = -1; y <= ChunkCells; ++y)
    for (int32_t x = -1; x <= ChunkCells; ++x) {
      Vector3Int cell{key.x * ChunkCells + x, key.y * ChunkCells + y, 0};
      if (const TileBase* tile = tilemap.GetTile(cell)) {
        at(x, y) = tile->GetLook(cell, tilemap);
        any = any || (x >= 0 && y >= 0 && x < ChunkCells && y < ChunkCells);
      }
    }
  if (!any) return;
  constexpr std::pair<uint8_t, Vector3Int> sides[] = {
      {EdgeTop, {0, 1, 0}}, {EdgeRight, {1, 0, 0}}, {EdgeBottom, {0, -1, 0}}, {EdgeLeft, {-1, 0, 0}}};
  for (int32_t y = 0; y < ChunkCells; ++y)
    for (int32_t x = 0; x < ChunkCells; ++x) {
      const std::optional<TileLook>& own = at(x, y);
      if (!own) continue;
      TileLook look = *own;
      uint8_t open = 0;
      for (auto [side, step] : sides) {
        const std::optional<TileLook>& next = at(x + step.x, y + step.y);
        if (!next || !(FullSides(next->shape) & Opposite(side))) open |= side;
      }
      look.edges = static_cast<uint8_t>((look.edges | open) & FullSides(look.shape));
      Vector3Int cell{key.x * ChunkCells + x, key.y * ChunkCells + y, 0};
      const auto* rule = dynamic_cast<const RuleTile*>(OverrideTile::Unwrap(tilemap.GetTile(cell)));
      AddCell(cell, look, rule ? rule->DefaultLook() : look, open, chunk.base, chunk.overlay);
    }
}

namespace {

constexpr float CapHeight = 0.3f;  // grass and spring plates, measured upright

using Points = std::vector<Vector2>;
using Colors = std::vector<Rgba8>;
using Indices = std::vector<int>;

// Terrain is opaque: colours lose any alpha, so the chunks can be drawn without blending.
Rgba8 Opaque(Color color) {
  Rgba8 k = ToRgba8(color);
  k.a = 255;
  return k;
}

void Tri(Points& p, Colors& c, Indices& i, Vector2 a, Vector2 b, Vector2 d, Color color) {
  int n = static_cast<int>(p.size());
  Rgba8 k = Opaque(color);
  p.insert(p.end(), {a, b, d});
  c.insert(c.end(), {k, k, k});
  i.insert(i.end(), {n, n + 1, n + 2});
}

// Two triangles that share no vertex: SDL's software renderer would take a shared-edge pair
// of one colour for a rectangle and fill it several times slower than as triangles.
void Quad(Points& p, Colors& c, Indices& i, Vector2 a, Vector2 b, Vector2 d, Vector2 e, Color ca, Color cb) {
  int n = static_cast<int>(p.size());
  Rgba8 ka = Opaque(ca), kb = Opaque(cb);
  p.insert(p.end(), {a, b, d, a, d, e});
  c.insert(c.end(), {ka, ka, kb, ka, kb, kb});
  i.insert(i.end(), {n, n + 1, n + 2, n + 3, n + 4, n + 5});
}

void Box(Points& p, Colors& c, Indices& i, Vector2 lo, Vector2 hi, Color color) {
  Quad(p, c, i, lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, color, color);
}

// A disc of `n` sides; `from` and `to` (turns) keep only an arc of it: the lower half of a
// scallop is all that shows under a grass cap.
void Disc(Points& p, Colors& c, Indices& i, Vector2 centre, float r, Color color, int n = 8, float from = 0, float to = 1) {
  int first = static_cast<int>(p.size());
  Rgba8 k = Opaque(color);
  p.push_back(centre);
  c.push_back(k);
  const bool whole = from == 0 && to == 1;
  const int rim = whole ? n : n + 1;
  for (int s = 0; s < rim; ++s) {
    float t = 6.2831853f * (from + (to - from) * s / n);
    p.push_back(centre + Vector2{std::cos(t), std::sin(t)} * r);
    c.push_back(k);
  }
  for (int s = 0; s < n; ++s) i.insert(i.end(), {first, first + 1 + s, first + 1 + (s + 1) % rim});
}

void Segment(Points& p, Colors& c, Indices& i, Vector2 a, Vector2 b, float width, Color color) {
  Vector2 d = (b - a).Normalized();
  Vector2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
  Quad(p, c, i, a + n, b + n, b - n, a - n, color, color);
}

// A triangle cell: its right-angle corner and the ends of its slope.
struct Slope {
  Vector2 corner, from, to;
  bool facesUp;
};

Slope SlopeOf(TileShape shape, Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl) {
  switch (shape) {
    case TileShape::TriangleBottomLeft: return {bl, tl, br, true};
    case TileShape::TriangleBottomRight: return {br, bl, tr, true};
    case TileShape::TriangleTopLeft: return {tl, bl, tr, false};
    default: return {tr, tl, br, false};
  }
}

// The band along a slope, `depth` deep measured along the legs (so it meets flat tops of
// the same depth), each end sliding down its leg towards the corner.
void SlopeBand(Points& p, Colors& c, Indices& i, const Slope& s, float depth, Color outer, Color inner) {
  Vector2 a = s.from + (s.corner - s.from).Normalized() * depth, b = s.to + (s.corner - s.to).Normalized() * depth;
  Quad(p, c, i, s.from, s.to, b, a, outer, inner);
}

}  // namespace

void TilemapRenderer::AddCell(Vector3Int cell, const TileLook& look, const TileLook& inside, uint8_t open, Mesh& base,
                              Mesh& overlay) const {
  auto resolve = [](const TileLook& l) {
    PaletteColor named{l.color};
    named.slot = l.colorSlot;
    return Palette::Resolve(named);
  };
  // A slight tone per cell, so that big blocks do not look flat.
  const float tone = 0.97f + 0.05f * Noise(cell, 1);
  const Color surface = Scale(resolve(look), tone);
  // A grass or spring cell shows its look's colour on its surface and the tile's inside below.
  const Color fill = look.decor == TileDecor::None ? surface : Scale(resolve(inside), tone);
  const Color edge = Scale(fill, 0.5f), light = Scale(fill, 1.18f);
  const Color grass = surface, grassEdge = Scale(grass, 0.55f), grassLight = Scale(grass, 1.22f);
  const float x = static_cast<float>(cell.x), y = static_cast<float>(cell.y), w = outlineWidth;
  const Vector2 bl{x, y}, br{x + 1, y}, tr{x + 1, y + 1}, tl{x, y + 1};
  // Named references, not structured bindings: lambdas below capture them, which clang 14
  // does not allow for bindings.
  auto& bp = base.positions;
  auto& bc = base.colors;
  auto& bi = base.indices;
  auto& op = overlay.positions;
  auto& oc = overlay.colors;
  auto& oi = overlay.indices;
  const bool square = look.shape == TileShape::Square;
  const bool triangle = !square && look.shape != TileShape::Spikes;
  const bool grassy = look.decor == TileDecor::Grass;
  const bool spring = look.decor == TileDecor::Spring;
  const bool openTop = (open & EdgeTop) != 0;

  if (look.shape == TileShape::Spikes) {
    for (int k = 0; k < 3; ++k) {
      float left = x + k / 3.0f, right = x + (k + 1) / 3.0f, mid = (left + right) / 2;
      Tri(bp, bc, bi, {left, y}, {mid, y + 0.8f}, {mid, y}, light);
      Tri(bp, bc, bi, {mid, y}, {mid, y + 0.8f}, {right, y}, Scale(fill, 0.8f));
    }
    return;
  }

  // The body.
  Slope slope{};
  if (square) {
    Quad(bp, bc, bi, bl, br, tr, tl, fill, fill);
    // A few darker pebbles inside big bodies.
    if (look.decor == TileDecor::None && look.edges != AllSides && Noise(cell, 2) < 0.4f)
      Disc(bp, bc, bi, {x + 0.2f + 0.6f * Noise(cell, 3), y + 0.2f + 0.45f * Noise(cell, 4)}, 0.05f + 0.05f * Noise(cell, 5),
           Scale(fill, 0.82f));
  } else {
    slope = SlopeOf(look.shape, bl, br, tr, tl);
    Tri(bp, bc, bi, slope.corner, slope.from, slope.to, fill);
  }

  // Springs: a plate on the exposed top (or the slope) over a coil in a dark frame, or
  // arrows on the body below it.
  if (spring) {
    const Color plate = surface, shine = Scale(surface, 1.3f), dark = Scale(fill, 0.5f), coil = Scale(surface, 1.35f);
    if (triangle) {
      SlopeBand(bp, bc, bi, slope, CapHeight * 0.8f, shine, plate);
      Vector2 mid = (slope.corner + slope.from + slope.to) * (1.0f / 3.0f);
      Vector2 out = ((slope.from + slope.to) * 0.5f - slope.corner).Normalized(), side{-out.y, out.x};
      for (float k : {-0.1f, 0.12f}) {
        Vector2 tip = mid + out * k;
        Segment(op, oc, oi, tip - out * 0.2f + side * 0.12f, tip + out * 0.03f - side * 0.02f, 0.09f, coil);
        Segment(op, oc, oi, tip - out * 0.2f - side * 0.12f, tip + out * 0.03f + side * 0.02f, 0.09f, coil);
      }
    } else if (openTop) {
      Box(bp, bc, bi, {x + 0.12f, y + 0.12f}, {x + 0.88f, y + 1 - CapHeight * 0.8f}, dark);
      const float bottom = y + 0.18f, top = y + 1 - CapHeight * 0.8f, turns = 4;
      for (int k = 0; k < turns; ++k) {
        float y0 = bottom + (top - bottom) * k / turns, y1 = bottom + (top - bottom) * (k + 1) / turns;
        Vector2 a{k % 2 == 0 ? x + 0.24f : x + 0.76f, y0}, b{k % 2 == 0 ? x + 0.76f : x + 0.24f, y1};
        Segment(bp, bc, bi, a, b, 0.075f, coil);
      }
      Box(bp, bc, bi, {x, y + 1 - CapHeight * 0.8f}, {x + 1, y + 1}, plate);
      Box(bp, bc, bi, {x, y + 1 - w * 1.6f}, {x + 1, y + 1 - w * 0.8f}, shine);
    } else {
      Vector2 c{x + 0.5f, y + 0.5f};
      Color arrow = Scale(fill, 1.3f);
      for (float up : {-0.22f, 0.06f}) {
        Segment(op, oc, oi, c + Vector2{-0.26f, up}, c + Vector2{0, up + 0.24f}, 0.11f, arrow);
        Segment(op, oc, oi, c + Vector2{0.26f, up}, c + Vector2{0, up + 0.24f}, 0.11f, arrow);
      }
    }
  }

  // Grass: a cap along the exposed top or up the slope, scalloped underneath, with tufts.
  const bool grassOnSlope = grassy && triangle && slope.facesUp;
  const bool grassOnTop = grassy && openTop && (square || (triangle && !slope.facesUp));
  if (grassOnSlope) {
    SlopeBand(bp, bc, bi, slope, CapHeight, grassLight, grass);
    Vector2 a = slope.from + (slope.corner - slope.from).Normalized() * CapHeight;
    Vector2 b = slope.to + (slope.corner - slope.to).Normalized() * CapHeight;
    for (float t : {0.22f, 0.5f, 0.78f}) Disc(bp, bc, bi, a + (b - a) * t, 0.1f, grass, 6);
    SlopeBand(op, oc, oi, slope, w * Root2 * 0.7f, grassEdge, grassEdge);
    for (int k = 0; k < 3; ++k) {
      float t = (k + 0.25f + 0.5f * Noise(cell, 10 + k)) / 3.0f, h = 0.09f + 0.09f * Noise(cell, 20 + k);
      Vector2 foot = slope.from + (slope.to - slope.from) * t;
      Tri(op, oc, oi, foot + Vector2{-0.06f, -0.03f}, foot + Vector2{0.02f, h}, foot + Vector2{0.06f, -0.03f}, grassLight);
    }
  } else if (grassOnTop) {
    const float bottom = y + 1 - CapHeight;
    if (square) Box(bp, bc, bi, {x, bottom}, {x + 1, y + 1}, grass);
    else Quad(bp, bc, bi, {x + (look.shape == TileShape::TriangleTopLeft ? 0 : CapHeight), bottom},
              {x + 1 - (look.shape == TileShape::TriangleTopLeft ? CapHeight : 0), bottom}, tr, tl, grass, grass);
    if (square)
      for (int k = 0; k < 3; ++k) Disc(bp, bc, bi, {x + (k + 0.5f) / 3.0f, bottom + 0.01f}, 0.11f, grass, 4, 0.5f, 1.0f);
    Box(bp, bc, bi, {x, y + 1 - 2.2f * w}, {x + 1, y + 1 - w}, grassLight);
    for (int k = 0; k < 4; ++k) {
      float bx = x + (k + 0.3f + 0.4f * Noise(cell, 10 + k)) / 4.0f, h = 0.08f + 0.1f * Noise(cell, 20 + k);
      Tri(op, oc, oi, {bx - 0.06f, y + 1 - w}, {bx + 0.02f, y + 1 + h}, {bx + 0.06f, y + 1 - w}, grassLight);
    }
  }

  // Dark lines along the open sides; in the grass cap they are a darker green.
  auto side = [&](Vector2 lo, Vector2 hi, bool vertical) {
    if (!vertical) {
      Box(op, oc, oi, lo, hi, grassOnTop && lo.y > y + 0.5f ? grassEdge : edge);
      return;
    }
    float split = y + 1 - CapHeight;
    if (!grassOnTop || hi.y <= split) {
      Box(op, oc, oi, lo, hi, edge);
      return;
    }
    Box(op, oc, oi, lo, {hi.x, split}, edge);
    Box(op, oc, oi, {lo.x, split}, hi, grassEdge);
  };
  if (look.edges & EdgeTop) side(tl + Vector2{0, -w}, tr, false);
  if (look.edges & EdgeBottom) side(bl, br + Vector2{0, w}, false);
  if (look.edges & EdgeLeft) side(bl, tl + Vector2{w, 0}, true);
  if (look.edges & EdgeRight) side(br + Vector2{-w, 0}, tr, true);
  if (triangle && !grassOnSlope) SlopeBand(op, oc, oi, slope, w * Root2, spring ? Scale(fill, 0.55f) : edge, spring ? Scale(fill, 0.55f) : edge);
}

}  // namespace platform
