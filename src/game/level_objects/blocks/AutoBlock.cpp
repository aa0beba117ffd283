/*
 * Turns a block's collider into painted tilemap cells and can erase them again. Awake checks the
 * collider kind and caches it. Tiling then hides the placeholder, derives the triangle corners,
 * probes for neighbours, picks one tile and sets it in each accepted cell. Painting and erasing
 * share the same cell walk over the collider's world bounds, so they reach the same cells as long
 * as the block has not moved in between. The corner points must be refreshed before the walk or
 * the neighbour probe uses them.
 */
#include "game/level_objects/blocks/AutoBlock.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>

#include <fmt/format.h>

#include "game/utils/Errors.h"
#include "game/utils/Geometry.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/Renderer.h"
#include "platform/tilemap/Tilemap.h"

namespace game::components {

using platform::Vector2;
using platform::Vector3;

namespace {

// Compared with half extents: a one-cell block measures 0.5, and the extra 0.05 absorbs small size
// errors.
constexpr float OneCellHalfSize = 0.55f;
// Added to or taken from a full box size, so each side moves by half of it, 0.25.
constexpr float ProbeInset = 0.5f;

// Sample coordinate of a cell walk: the cell centre for bounds on a cell edge; bounds a
// float's error off an edge round to it.
float SamplePoint(float c) {
  if (c == std::floor(c)) return c + 0.5f;
  // For example 2.9999998 becomes 3.0, while 2.5 stays 2.5.
  return std::round(c * 10.0f) / 10.0f;
}

// Leaves z out because the cell walk uses only x and y.
bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void AutoBlock::Describe(platform::Fields<AutoBlock>& f) {
  f.Add("off", &AutoBlock::off)
      .Add("x", &AutoBlock::x)
      .Add("y", &AutoBlock::y)
      .Add("width", &AutoBlock::width)
      .Add("height", &AutoBlock::height)
      .Add("flipX", &AutoBlock::flipX)
      .Add("flipY", &AutoBlock::flipY)
      .Add("tilemapTag", &AutoBlock::tilemapTag)
      .Add("terrainTiles", &AutoBlock::terrainTiles)
      .Add("separateTiles", &AutoBlock::separateTiles)
      .Add("singleTiles", &AutoBlock::singleTiles)
      .Add("singleFlipXTiles", &AutoBlock::singleFlipXTiles)
      .Add("singleFlipYTiles", &AutoBlock::singleFlipYTiles)
      .Add("singleFlipXAndFlipYTiles", &AutoBlock::singleFlipXAndFlipYTiles)
      .Add("flipXTiles", &AutoBlock::flipXTiles)
      .Add("flipYTiles", &AutoBlock::flipYTiles)
      .Add("flipXAndFlipVTiles", &AutoBlock::flipXAndFlipVTiles)
      .Add("isSeparateBlock", &AutoBlock::isSeparateBlock)
      .Add("selectedTiles", &AutoBlock::selectedTiles)
      .Add("fixWidth", &AutoBlock::fixWidth)
      .Add("fixHeight", &AutoBlock::fixHeight)
      .Add("fixFlipX", &AutoBlock::fixFlipX)
      .Add("fixFlipY", &AutoBlock::fixFlipY);
}

// Looks the collider up on first use and keeps it. A failed lookup is not remembered, so the next
// call searches again.
platform::Collider2D* AutoBlock::Collider() {
  if (!m_Collider) m_Collider = GetObject().GetComponent<platform::Collider2D>();
  return m_Collider.Get();
}

platform::Renderer* AutoBlock::Display() {
  if (!m_DisplayComponent) m_DisplayComponent = GetObject().GetComponent<platform::Renderer>();
  return m_DisplayComponent.Get();
}

// Fills both cached references and settles m_IsTriangle, which later decides how cells are
// accepted and neighbours probed. A missing collider is refused just like an unsupported one.
void AutoBlock::Awake() {
  Display();
  platform::Collider2D* collider = Collider();
  // Exactly these two kinds: a subclass may have another shape.
  if (collider && typeid(*collider) == typeid(platform::BoxCollider2D)) {
    m_IsTriangle = false;
  } else if (collider && typeid(*collider) == typeid(platform::PolygonCollider2D)) {
    m_IsTriangle = true;
  } else {
    utils::Errors::Throw(fmt::format("Unsupported collider type {0}", collider ? collider->TypeName() : "None"));
  }
  // Grid layout runs only outside play; in the running game the transform is left as it is.
  if (!off && !platform::Application::IsPlaying()) UpdateTransform();
}

// A box accepts each sample because the walk never leaves its bounds. A triangle is tested against
// m_ColliderPoints, so SetColliderPoints must have run first.
bool AutoBlock::IsPositionInCollider(Vector2 point) const {
  if (!m_IsTriangle) return true;
  return utils::Geometry::PointInPolygon(point, m_ColliderPoints);
}

void AutoBlock::UpdateTransform() {
  platform::Transform& t = GetTransform();
  // An odd size is centred on a half unit and an even one on a whole unit, which keeps the edges
  // on grid lines. With x = 2, width 3 gives centre 2.5 and spans 1 to 4, while width 2 gives
  // centre 2 and spans 1 to 3.
  t.SetPosition({width % 2 != 0 ? x + 0.5f : static_cast<float>(x), height % 2 != 0 ? y + 0.5f : static_cast<float>(y), Z});
  t.SetLocalScale({static_cast<float>(width), static_cast<float>(height), 1});
  t.SetLocalRotation(0);
  const std::string& name = GetObject().Name();
  // Cuts the name at its first space, so "Block (3)" becomes "Block".
  if (auto space = name.find(' '); space != std::string::npos) GetObject().SetName(name.substr(0, space));
  // Comes last because the corners are read from the collider's world bounds, which depend on the
  // position and scale set above.
  SetColliderPoints();
}

// Builds the triangle by leaving out one corner of the bounding rectangle, chosen by the flips.
// Bounds from (0, 0) to (2, 1) without flips give (0, 1), (0, 0), (2, 0), with the right angle at
// the lower left. For other collider kinds the points stay unchanged.
void AutoBlock::SetColliderPoints() {
  platform::Collider2D* collider = Collider();
  if (!collider || typeid(*collider) != typeid(platform::PolygonCollider2D)) return;
  platform::Bounds b = collider->WorldBounds();
  Vector3 lo = b.Min(), hi = b.Max();
  if (!flipX && !flipY) m_ColliderPoints = {Vector2{lo.x, hi.y}, Vector2{lo.x, lo.y}, Vector2{hi.x, lo.y}};
  else if (flipX && !flipY) m_ColliderPoints = {Vector2{hi.x, hi.y}, Vector2{lo.x, lo.y}, Vector2{hi.x, lo.y}};
  else if (!flipX && flipY) m_ColliderPoints = {Vector2{hi.x, hi.y}, Vector2{lo.x, lo.y}, Vector2{lo.x, hi.y}};
  else m_ColliderPoints = {Vector2{hi.x, hi.y}, Vector2{lo.x, hi.y}, Vector2{hi.x, lo.y}};
}

bool AutoBlock::HasBlocksInBox(Vector2 center, Vector2 size) const {
  for (platform::Collider2D* c : platform::Physics2D::OverlapBoxAll(center, size, 0)) {
    platform::SceneObject& other = c->GetObject();
    // The probe boxes overlap this block's own collider, so its own object has to be skipped.
    if (&other != &GetObject() && other.GetComponent<AutoBlock>()) return true;
  }
  return false;
}

// Decides whether the block stands alone, by probing just past its straight sides. Needs
// m_IsTriangle from Awake and, for a triangle, current corner points; Tiling calls it before
// GetTileBase, which reads the result.
void AutoBlock::SetIsSeparateBlock() {
  platform::Collider2D* collider = Collider();
  if (!collider) return;
  if (!m_IsTriangle) {
    Vector3 e = collider->WorldBounds().extents;
    Vector3 p = GetTransform().Position();
    Vector2 c{p.x, p.y};
    // Two crossed boxes reach 0.25 past opposite sides and stop 0.25 short of the others, so a
    // block that touches only at a corner does not count. A 1 x 1 block is probed with 1.5 x 0.5
    // and 0.5 x 1.5.
    isSeparateBlock = !HasBlocksInBox(c, {2 * e.x + ProbeInset, 2 * e.y - ProbeInset}) &&
                      !HasBlocksInBox(c, {2 * e.x - ProbeInset, 2 * e.y + ProbeInset});
    return;
  }
  // The legs meet at the corner that shares its x with one other corner and its y with the other.
  const auto& p = m_ColliderPoints;
  for (int i = 0; i < 3; ++i) {
    const Vector2 &corner = p[i], &a = p[(i + 1) % 3], &b = p[(i + 2) % 3];
    const Vector2* alongX = nullptr;  // end of the horizontal leg
    const Vector2* alongY = nullptr;
    // Exact float comparison works here because SetColliderPoints copies the same bound values
    // into the corners that share them.
    if (a.y == corner.y && b.x == corner.x) alongX = &a, alongY = &b;
    else if (b.y == corner.y && a.x == corner.x) alongX = &b, alongY = &a;
    if (!alongX) continue;
    float h = std::fabs(alongX->x - corner.x), v = std::fabs(alongY->y - corner.y);
    // Each leg gets a box 0.5 thick, centred on it and 0.25 short of both ends; the slope is not
    // probed. Legs of 2 and 1 give boxes of 1.5 x 0.5 and 0.5 x 0.5.
    isSeparateBlock = !HasBlocksInBox((corner + *alongX) * 0.5f, {h - ProbeInset, ProbeInset}) &&
                      !HasBlocksInBox((corner + *alongY) * 0.5f, {ProbeInset, v - ProbeInset});
    return;
  }
  isSeparateBlock = true;  // degenerate outline: nothing to probe along
}

std::shared_ptr<const platform::TileBase> AutoBlock::GetTileBase() const {
  // Being const, this reads the cached reference instead of calling Collider(). Without a cached
  // collider the block is treated as larger than one cell.
  const platform::Collider2D* collider = m_Collider.Get();
  bool oneCell = false;
  if (collider) {
    Vector3 e = collider->WorldBounds().extents;
    oneCell = e.x <= OneCellHalfSize && e.y <= OneCellHalfSize && e.z <= OneCellHalfSize;
  }
  // Stays null for an unflipped block larger than one cell, which goes straight to the separate or
  // terrain tile.
  const platform::TileRef* row = nullptr;
  if (oneCell) {
    if (!flipX && !flipY) row = &singleTiles;
    else if (flipX && !flipY) row = &singleFlipXTiles;
    else if (!flipX && flipY) row = &singleFlipYTiles;
    else row = &singleFlipXAndFlipYTiles;
  } else if (flipX && !flipY) {
    row = &flipXTiles;
  } else if (!flipX && flipY) {
    row = &flipYTiles;
  } else if (flipX && flipY) {
    row = &flipXAndFlipVTiles;
  }
  // An empty entry falls through to the separate tile and then to the terrain tile. A one-cell
  // block with an empty single tile does not try the larger flipped tiles.
  if (row && *row) return row->tile;
  if (isSeparateBlock && separateTiles) return separateTiles.tile;
  return terrainTiles.tile;
}

void AutoBlock::ForEachTilemapPoint(const std::function<void(Vector2)>& action) {
  platform::Collider2D* collider = Collider();
  if (!collider) return;
  platform::Bounds b = collider->WorldBounds();
  Vector3 lo = b.Min(), hi = b.Max();
  // NaN would slip past the limit below, since comparing with it is false, and converting it to an
  // integer is undefined.
  if (!IsFinite(lo) || !IsFinite(hi)) return;
  // Counted in whole cells: a float stepped by 1 stops moving past 2^24, and a block far
  // larger than any level would walk for ever.
  const double columns = std::ceil(static_cast<double>(hi.x) - lo.x), rows = std::ceil(static_cast<double>(hi.y) - lo.y);
  // The product is taken in double, so huge sizes cannot overflow an integer. Exactly 1024 x 1024
  // cells still pass.
  if (columns * rows > MaxCells) {
    platform::Log::Error(fmt::format("Block {0} covers {1:.0f} x {2:.0f} cells, more than the {3} a block may cover; it is not tiled",
                                     GetObject().Path(), columns, rows, MaxCells));
    return;
  }
  // Each coordinate is computed afresh from its index, so rounding errors do not add up along the
  // walk. Bounds from 0 to 3 give samples 0.5, 1.5 and 2.5.
  for (int64_t ix = 0; ix < static_cast<int64_t>(columns); ++ix) {
    for (int64_t iy = 0; iy < static_cast<int64_t>(rows); ++iy) {
      Vector2 sample{SamplePoint(static_cast<float>(lo.x + static_cast<double>(ix))),
                     SamplePoint(static_cast<float>(lo.y + static_cast<double>(iy)))};
      if (IsPositionInCollider(sample)) action(sample);
    }
  }
}

platform::Tilemap* AutoBlock::FindTilemap() const {
  platform::SceneObject* holder = platform::Engine::Current().FindWithTag(tilemapTag);
  return holder ? holder->GetComponent<platform::Tilemap>() : nullptr;
}

void AutoBlock::Tiling() {
  if (off) return;
  if (platform::Renderer* display = Display()) display->SetEnabled(false);
  platform::Tilemap* tilemap = FindTilemap();
  if (!tilemap) utils::Errors::Throw(fmt::format("No tilemap tagged {0} for block {1}", tilemapTag, GetObject().Path()));
  // The order matters: the corners feed the neighbour probe, and its result feeds the tile choice.
  SetColliderPoints();
  SetIsSeparateBlock();
  std::shared_ptr<const platform::TileBase> tile = GetTileBase();
  ForEachTilemapPoint([&](Vector2 p) { tilemap->SetTile(tilemap->WorldToCell({p.x, p.y, 0}), tile); });
  m_IsPainted = true;
}

// Erases whether or not m_IsPainted is set, but does nothing for a block switched off. RemoveTiles
// is the reverse: it ignores `off` and requires m_IsPainted.
void AutoBlock::ClearTiling() {
  if (off) return;
  if (platform::Renderer* display = Display()) display->SetEnabled(true);
  EraseTiles();
}

void AutoBlock::RemoveTiles() {
  if (m_IsPainted) EraseTiles();
}

// Cells are worked out from the collider's current bounds, not remembered from painting, so erase
// a block before moving or resizing it. A missing tilemap is accepted here, whereas Tiling throws.
void AutoBlock::EraseTiles() {
  m_IsPainted = false;
  platform::Tilemap* tilemap = FindTilemap();
  if (!tilemap) return;
  SetColliderPoints();
  ForEachTilemapPoint([&](Vector2 p) { tilemap->ClearTile(tilemap->WorldToCell({p.x, p.y, 0})); });
}

}  // namespace game::components
