#include <gtest/gtest.h>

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

}  // namespace
