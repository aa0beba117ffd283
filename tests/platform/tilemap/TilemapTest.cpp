#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/tilemap/Tile.h"
#include "platform/tilemap/Tilemap.h"
#include "support/EngineFixture.h"

using platform::Tile;
using platform::Tilemap;
using platform::TileLook;
using platform::Vector3;
using platform::Vector3Int;

namespace {

class TilemapTest : public testing_support::EngineFixture {
 protected:
  Tilemap& map = platform::SceneObject::Create("Tiles").AddComponent<Tilemap>();
  std::shared_ptr<Tile> a = std::make_shared<Tile>("a", TileLook{});
  std::shared_ptr<Tile> b = std::make_shared<Tile>("b", TileLook{});
};

TEST_F(TilemapTest, WorldPointsFallInTheCellBelowAndLeftOfThem) {
  struct Case {
    Vector3 world;
    Vector3Int cell;
  };
  const Case cases[] = {{{0.5f, 0.5f, 0}, {0, 0}},   {{0, 0, 0}, {0, 0}},        {{0.999f, 0.999f, 0}, {0, 0}},
                        {{1, 1, 0}, {1, 1}},         {{-0.5f, 0.5f, 0}, {-1, 0}}, {{-0.001f, -1.0f, 0}, {-1, -1}},
                        {{5.5f, -0.5f, 0.5f}, {5, -1}}, {{-99.5f, 99.5f, 0}, {-100, 99}}};
  for (const auto& c : cases) {
    EXPECT_EQ(map.WorldToCell(c.world), c.cell) << c.world.x << "," << c.world.y;
    EXPECT_EQ(map.WorldToCell(map.GetCellCenterWorld(c.cell)), c.cell);
  }
  EXPECT_EQ(map.CellToWorld({-2, 3}), (Vector3{-2, 3, 0}));
}

TEST_F(TilemapTest, CellsFollowTheObjectsPosition) {
  map.GetTransform().SetPosition({10, -4, 0});
  EXPECT_EQ(map.WorldToCell({10.5f, -3.5f, 0}), (Vector3Int{0, 0}));
  EXPECT_EQ(map.CellToWorld({1, 1}), (Vector3{11, -3, 0}));
}

TEST_F(TilemapTest, SetReplaceClearAndClearAll) {
  map.SetTile({1, 2}, a);
  map.SetTile({-3, 0}, b);
  EXPECT_EQ(map.GetTile({1, 2}), a.get());
  EXPECT_EQ(map.GetTile({2, 1}), nullptr);
  map.SetTile({1, 2}, b);
  EXPECT_EQ(map.GetTile({1, 2}), b.get());
  EXPECT_EQ(map.TileCount(), 2u);
  map.ClearTile({1, 2});
  map.ClearTile({7, 7});  // an empty cell: nothing happens
  EXPECT_FALSE(map.HasTile({1, 2}));
  EXPECT_EQ(map.TileCount(), 1u);
  map.SetTile({-3, 0}, nullptr);
  EXPECT_EQ(map.TileCount(), 0u);
  map.SetTile({0, 0}, a);
  map.ClearAllTiles();
  EXPECT_FALSE(map.GetLook({0, 0}).has_value());
}

TEST_F(TilemapTest, AMapKeepsItsTilesAliveAfterTheirAssetIsDropped) {
  map.SetTile({0, 0}, std::make_shared<Tile>("temporary", TileLook{platform::TileShape::Spikes, {}, 0, false}));
  ASSERT_TRUE(map.GetLook({0, 0}).has_value());
  EXPECT_EQ(map.GetLook({0, 0})->shape, platform::TileShape::Spikes);
}

// Many cells set and cleared in a scattered order: every cell left must still be found with
// its own tile, every cleared one must read empty, however the cells crowd each other.
TEST_F(TilemapTest, ThousandsOfCellsSetAndClearedKeepTheRestIntact) {
  std::map<std::pair<int, int>, const platform::TileBase*> expected;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 20000; ++round) {
    Vector3Int cell{static_cast<int32_t>(next() % 120) - 60, static_cast<int32_t>(next() % 120) - 60};
    switch (next() % 3) {
      case 0: map.SetTile(cell, a), expected[{cell.x, cell.y}] = a.get(); break;
      case 1: map.SetTile(cell, b), expected[{cell.x, cell.y}] = b.get(); break;
      default: map.ClearTile(cell), expected.erase({cell.x, cell.y}); break;
    }
  }
  ASSERT_EQ(map.TileCount(), expected.size());
  for (int x = -60; x < 60; ++x)
    for (int y = -60; y < 60; ++y) {
      auto it = expected.find({x, y});
      ASSERT_EQ(map.GetTile({x, y}), it == expected.end() ? nullptr : it->second) << x << "," << y;
    }
  size_t visited = 0;
  map.ForEachTile([&](Vector3Int cell, const platform::TileBase& tile) {
    ++visited;
    EXPECT_EQ(&tile, expected.at({cell.x, cell.y}));
  });
  EXPECT_EQ(visited, expected.size());
}

// The map holds a tile while a cell shows it, and lets it go with the last such cell.
TEST_F(TilemapTest, ATileIsHeldWhileACellShowsIt) {
  std::weak_ptr<Tile> watched;
  {
    auto temporary = std::make_shared<Tile>("temporary", TileLook{});
    watched = temporary;
    map.SetTile({0, 0}, temporary);
    map.SetTile({1, 0}, temporary);
  }
  map.ClearTile({0, 0});
  EXPECT_FALSE(watched.expired());
  map.SetTile({1, 0}, a);  // replaced by another tile
  EXPECT_TRUE(watched.expired());
  map.SetTile({2, 0}, b);
  map.ClearAllTiles();
  EXPECT_EQ(map.TileCount(), 0u);
  EXPECT_EQ(map.GetTile({2, 0}), nullptr);
}

}  // namespace
