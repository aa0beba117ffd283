/*
 * Builds the small tiled level that the level object tests share: a tagged tilemap, a set of named
 * plain tiles, and blocks made from grid fields. Tests create blocks with Block(), tile them, and
 * compare Painted() with the cells they expect. The constructor creates scene objects, so a test
 * class must list its engine fixture as a base before this one.
 */
#pragma once
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/level_objects/RegisterLevelComponents.h"
#include "game/level_objects/blocks/AutoBlock.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tilemap/RegisterTilemapComponents.h"
#include "platform/tilemap/TileLibrary.h"
#include "platform/tilemap/Tilemap.h"

namespace level_test {

using Cell = std::tuple<int, int>;

/// Blocks on the grid around a shared tilemap tagged MainTilemap, with a few plain tiles.
class BlockWorld {
 public:
  BlockWorld() {
    auto& registry = platform::ComponentRegistry::Global();
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterRenderComponents(registry);
    platform::RegisterTilemapComponents(registry);
    game::RegisterLevelComponents(registry);
    platform::TileLibrary::Clear();
    for (const char* name : {"terrain", "separate", "single", "singleX", "singleY", "singleXY", "flipX", "flipY", "flipXY"})
      platform::TileLibrary::Define(name, R"({"kind": "Tile", "look": {"shape": "Square", "color": "#808080"}})");
    auto& holder = platform::SceneObject::Create("Tilemap");
    holder.SetTag("MainTilemap");
    tilemap = &holder.AddComponent<platform::Tilemap>();
  }
  // The tile library is global, so it is emptied to keep these definitions out of the next test.
  ~BlockWorld() { platform::TileLibrary::Clear(); }

  static platform::TileRef Tile(const char* name) { return {platform::TileLibrary::Get(name)}; }

  /// A block laid out from its grid fields (as while editing): a unit box, or a unit right
  /// triangle with its right angle where the flips put it.
  game::components::AutoBlock& Block(int x, int y, int width, int height, bool triangle = false, bool flipX = false,
                                     bool flipY = false, platform::SceneObject* parent = nullptr) {
    // The number in the name imitates a copied object; laying the block out cuts it off.
    auto& o = platform::SceneObject::Create("Block (2)", parent);
    o.AddComponent<platform::SpriteRenderer>();
    if (triangle) {
      float l = -0.5f, r = 0.5f, b = -0.5f, t = 0.5f;
      // The corner opposite the right angle is left out.
      std::vector<platform::Vector2> all{{l, b}, {r, b}, {r, t}, {l, t}};
      // Without flips the top right corner is dropped, which leaves the right angle at bottom
      // left. With flipX the top left is dropped and the right angle moves to bottom right.
      platform::Vector2 skip{flipX ? l : r, flipY ? b : t};
      std::vector<platform::Vector2> pts;
      for (auto p : all)
        if (!(p == skip)) pts.push_back(p);
      o.AddComponent<platform::PolygonCollider2D>().SetPoints(pts);
    } else {
      o.AddComponent<platform::BoxCollider2D>();
    }
    // The collider has to be there already, because AutoBlock looks for it when added and logs an
    // exception if it finds none.
    auto& block = o.AddComponent<game::components::AutoBlock>();
    block.x = x;
    block.y = y;
    block.width = width;
    block.height = height;
    block.flipX = flipX;
    block.flipY = flipY;
    block.terrainTiles = Tile("terrain");
    // The grid fields were set after the component was added, and a running game does not lay
    // blocks out by itself, so the transform must be brought up to date here.
    block.UpdateTransform();
    return block;
  }

  // Depth is dropped, and the set makes comparisons independent of the order in which cells were
  // painted.
  std::set<Cell> Painted() const {
    std::set<Cell> cells;
    tilemap->ForEachTile([&](platform::Vector3Int c, const platform::TileBase&) { cells.insert({c.x, c.y}); });
    return cells;
  }

  // Points at the component on the "Tilemap" scene object; this class does not own it.
  platform::Tilemap* tilemap;
};

}  // namespace level_test
