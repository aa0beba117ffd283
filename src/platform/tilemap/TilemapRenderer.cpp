#include "platform/tilemap/TilemapRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Palette.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SoftwareCanvas.h"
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
  for (const Chunk* chunk : visible) painter.Mesh(chunk->base.positions, chunk->base.colors, chunk->base.indices);
  for (const Chunk* chunk : visible) painter.Mesh(chunk->overlay.positions, chunk->overlay.colors, chunk->overlay.indices);
  m_DrawnLastDraw = static_cast<int>(visible.size());
}

void TilemapRenderer::Build(ChunkKey key, Chunk& chunk) const {
  chunk.dirty = false;
  chunk.base.Clear();
  chunk.overlay.Clear();
  const Tilemap& tilemap = *m_Tilemap;
  for (int32_t y = 0; y < ChunkCells; ++y)
    for (int32_t x = 0; x < ChunkCells; ++x) {
      Vector3Int cell{key.x * ChunkCells + x, key.y * ChunkCells + y, 0};
      if (const TileBase* tile = tilemap.GetTile(cell)) AddCell(cell, tile->GetLook(cell, tilemap), chunk.base, chunk.overlay);
    }
}

namespace {

void Tri(std::vector<Vector2>& p, std::vector<Rgba8>& c, std::vector<int>& i, Vector2 a, Vector2 b, Vector2 d, Color color) {
  int n = static_cast<int>(p.size());
  Rgba8 k = ToRgba8(color);
  p.insert(p.end(), {a, b, d});
  c.insert(c.end(), {k, k, k});
  i.insert(i.end(), {n, n + 1, n + 2});
}

void Quad(std::vector<Vector2>& p, std::vector<Rgba8>& c, std::vector<int>& i, Vector2 a, Vector2 b, Vector2 d, Vector2 e,
          Color ca, Color cb) {
  int n = static_cast<int>(p.size());
  Rgba8 ka = ToRgba8(ca), kb = ToRgba8(cb);
  p.insert(p.end(), {a, b, d, e});
  c.insert(c.end(), {ka, ka, kb, kb});
  i.insert(i.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
}

void Disc(std::vector<Vector2>& p, std::vector<Rgba8>& c, std::vector<int>& i, Vector2 centre, float r, Color color) {
  const int n = 8;
  int first = static_cast<int>(p.size());
  Rgba8 k = ToRgba8(color);
  p.push_back(centre);
  c.push_back(k);
  for (int s = 0; s < n; ++s) {
    float t = 6.2831853f * s / n;
    p.push_back(centre + Vector2{std::cos(t), std::sin(t)} * r);
    c.push_back(k);
  }
  for (int s = 0; s < n; ++s) i.insert(i.end(), {first, first + 1 + s, first + 1 + (s + 1) % n});
}

}  // namespace

void TilemapRenderer::AddCell(Vector3Int cell, const TileLook& look, Mesh& base, Mesh& overlay) const {
  PaletteColor named{look.color};
  named.slot = look.colorSlot;
  Color fill = Palette::Resolve(named);
  // A slight tone per cell, so that big blocks do not look flat.
  fill = Scale(fill, 0.95f + 0.08f * Noise(cell, 1));
  const Color edge = Scale(fill, 0.5f), light = Scale(fill, 1.18f);
  const float x = static_cast<float>(cell.x), y = static_cast<float>(cell.y), w = outlineWidth;
  const Vector2 bl{x, y}, br{x + 1, y}, tr{x + 1, y + 1}, tl{x, y + 1};
  auto& [bp, bc, bi] = base;
  auto& [op, oc, oi] = overlay;

  switch (look.shape) {
    case TileShape::Square:
      Quad(bp, bc, bi, bl, br, tr, tl, fill, fill);
      // A few darker pebbles inside big bodies.
      if (look.decor == TileDecor::None && look.edges != 0xF && Noise(cell, 2) < 0.45f)
        Disc(bp, bc, bi, {x + 0.2f + 0.6f * Noise(cell, 3), y + 0.2f + 0.5f * Noise(cell, 4)}, 0.06f + 0.05f * Noise(cell, 5),
             Scale(fill, 0.82f));
      break;
    case TileShape::TriangleBottomLeft: Tri(bp, bc, bi, tl, bl, br, fill); Quad(op, oc, oi, tl, br, br + Vector2{-w, w}, tl + Vector2{w * 0.4f, -w}, edge, edge); break;
    case TileShape::TriangleBottomRight: Tri(bp, bc, bi, tr, bl, br, fill); Quad(op, oc, oi, bl, tr, tr + Vector2{-w * 0.4f, -w}, bl + Vector2{w, w}, edge, edge); break;
    case TileShape::TriangleTopLeft: Tri(bp, bc, bi, tl, tr, bl, fill); Quad(op, oc, oi, bl, tr, tr + Vector2{-w, -w * 0.4f}, bl + Vector2{w, w}, edge, edge); break;
    case TileShape::TriangleTopRight: Tri(bp, bc, bi, tl, tr, br, fill); Quad(op, oc, oi, tl, br, br + Vector2{-w, w}, tl + Vector2{w, -w * 0.4f}, edge, edge); break;
    case TileShape::Spikes:
      for (int k = 0; k < 3; ++k) {
        float left = x + k / 3.0f, right = x + (k + 1) / 3.0f, mid = (left + right) / 2;
        Tri(bp, bc, bi, {left, y}, {mid, y + 0.8f}, {mid, y}, light);
        Tri(bp, bc, bi, {mid, y}, {mid, y + 0.8f}, {right, y}, Scale(fill, 0.8f));
      }
      return;
  }

  // Dark lines along the sides that face no tile of the same kind, a highlight under the top.
  if (look.edges & EdgeTop) {
    Quad(op, oc, oi, tl + Vector2{0, -w}, tr + Vector2{0, -w}, tr, tl, edge, edge);
    if (look.decor == TileDecor::None) Quad(op, oc, oi, tl + Vector2{0, -2.4f * w}, tr + Vector2{0, -2.4f * w}, tr + Vector2{0, -w}, tl + Vector2{0, -w}, light, light);
  }
  if (look.edges & EdgeBottom) Quad(op, oc, oi, bl, br, br + Vector2{0, w}, bl + Vector2{0, w}, edge, edge);
  if (look.edges & EdgeLeft) Quad(op, oc, oi, bl, bl + Vector2{w, 0}, tl + Vector2{w, 0}, tl, edge, edge);
  if (look.edges & EdgeRight) Quad(op, oc, oi, br + Vector2{-w, 0}, br, tr, tr + Vector2{-w, 0}, edge, edge);

  if (look.decor == TileDecor::Grass) {
    // Tufts above an open top, and a scalloped rim hanging over the cell below.
    if (look.edges & EdgeTop)
      for (int k = 0; k < 4; ++k) {
        float bx = x + (k + 0.3f + 0.4f * Noise(cell, 10 + k)) / 4.0f, h = 0.08f + 0.1f * Noise(cell, 20 + k);
        Tri(op, oc, oi, {bx - 0.06f, y + 1 - w}, {bx + 0.02f, y + 1 + h}, {bx + 0.06f, y + 1 - w}, light);
      }
    if (!(look.edges & EdgeBottom))
      for (int k = 0; k < 3; ++k) {
        Vector2 c{x + (k + 0.5f) / 3.0f, y + 0.02f};
        Disc(op, oc, oi, c, 0.17f, fill);
      }
  } else if (look.decor == TileDecor::Spring) {
    Vector2 c{x + 0.5f, y + 0.5f};
    Color arrow = Scale(fill, 1.35f);
    Quad(op, oc, oi, c + Vector2{-0.28f, -0.05f}, c + Vector2{0, 0.23f}, c + Vector2{0, 0.36f}, c + Vector2{-0.28f, 0.08f}, arrow, arrow);
    Quad(op, oc, oi, c + Vector2{0, 0.23f}, c + Vector2{0.28f, -0.05f}, c + Vector2{0.28f, 0.08f}, c + Vector2{0, 0.36f}, arrow, arrow);
    Quad(op, oc, oi, c + Vector2{-0.28f, -0.3f}, c + Vector2{0, -0.02f}, c + Vector2{0, 0.11f}, c + Vector2{-0.28f, -0.17f}, arrow, arrow);
    Quad(op, oc, oi, c + Vector2{0, -0.02f}, c + Vector2{0.28f, -0.3f}, c + Vector2{0.28f, -0.17f}, c + Vector2{0, 0.11f}, arrow, arrow);
  }
}

}  // namespace platform
