/*
 * Checks a single block's path from grid fields to painted tiles: layout sets the transform,
 * tiling probes the sides for neighbours, picks a tile and paints the covered cells, and clearing
 * undoes that. Most tests walk a table of cases, building the blocks for a row, tiling and
 * comparing, then destroying them and stepping the engine so that the next row starts without
 * them. The remaining tests cover blocks that are switched off, colliders that are not supported,
 * a missing tilemap and a block that is too large.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/level_objects/LevelTestWorld.h"
#include "game/level_objects/blocks/AutoBlock.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace {

using game::components::AutoBlock;
using level_test::Cell;
using platform::Vector3;

class AutoBlockTest : public testing_support::EngineFixture, public level_test::BlockWorld {};

TEST_F(AutoBlockTest, LayoutPlacesTheBlockOnTheGridAndTilingPaintsTheCellsItCovers) {
  struct Case {
    int x, y, w, h;
    Vector3 position;
    std::set<Cell> cells;
  };
  // An odd size centres on a cell and an even size on a grid line. Width 3 at x 5 has its centre
  // at 5.5 and covers cells 4 to 6; height 2 at y 0 has its centre at 0 and covers rows -1 and 0;
  // width 4 at x 10 covers cells 8 to 11.
  const Case cases[] = {
      {5, 0, 3, 2, {5.5f, 0, 0.5f}, {{4, -1}, {5, -1}, {6, -1}, {4, 0}, {5, 0}, {6, 0}}},
      {0, 0, 2, 2, {0, 0, 0.5f}, {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}},
      {-3, 2, 1, 1, {-2.5f, 2.5f, 0.5f}, {{-3, 2}}},
      {10, -4, 4, 1, {10, -3.5f, 0.5f}, {{8, -4}, {9, -4}, {10, -4}, {11, -4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
    // Painted() reads the whole tilemap, so cells left by the previous row would spoil the
    // comparison.
    tilemap->ClearAllTiles();
    AutoBlock& block = Block(c.x, c.y, c.w, c.h);
    EXPECT_EQ(block.GetTransform().Position(), c.position);
    EXPECT_EQ(block.GetTransform().LocalScale(), Vector3(float(c.w), float(c.h), 1));
    EXPECT_EQ(block.GetObject().Name(), "Block") << "a copy's number is cut off";
    block.Tiling();
    EXPECT_EQ(Painted(), c.cells);
    EXPECT_FALSE(block.Display()->Enabled());
    platform::SceneObject::Destroy(block.GetObject());
    engine().Step(0.02);
  }
}

TEST_F(AutoBlockTest, EditingModeLaysOutAtCreationButTheRunningGameLeavesTheTransform) {
  for (bool playing : {false, true}) {
    engine().SetPlaying(playing);
    auto& o = platform::SceneObject::Create("Block");
    o.AddComponent<platform::BoxCollider2D>();
    // A position far from the grid fields makes it plain whether adding the component moved the
    // object.
    o.GetTransform().SetPosition({40, 40, 0});
    o.AddComponent<AutoBlock>();  // fields at their defaults: x 0, y 0, 1 x 1
    EXPECT_EQ(o.GetTransform().Position(), playing ? Vector3(40, 40, 0) : Vector3(0.5f, 0.5f, 0.5f));
  }
}

TEST_F(AutoBlockTest, TriangleBlocksPaintTheCellsWhoseCentresLieInsideOrOnTheSlope) {
  struct Case {
    bool flipX, flipY;
    std::set<Cell> cells;
  };
  // The block covers cells 0 to 2 both ways. Without flips the slope is the line x + y = 3: cell
  // (1, 1) has its centre at (1.5, 1.5), exactly on it, and is painted, while cell (2, 1) sums to
  // 4 and is left out.
  const Case cases[] = {
      {false, false, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}},
      {true, false, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {2, 2}}},
      {false, true, {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}, {0, 0}}},
      {true, true, {{0, 2}, {1, 2}, {2, 2}, {1, 1}, {2, 1}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
    tilemap->ClearAllTiles();
    AutoBlock& block = Block(1, 1, 3, 3, true, c.flipX, c.flipY);
    block.Tiling();
    EXPECT_EQ(Painted(), c.cells);
    platform::SceneObject::Destroy(block.GetObject());
    engine().Step(0.02);
  }
}

TEST_F(AutoBlockTest, SeparateOnlyWhenNoOtherBlockTouchesASide) {
  // Each layout: the probed block first, then its neighbours.
  struct Case {
    const char* what;
    std::vector<std::array<int, 4>> blocks;  // x, y, width, height
    bool separate;
  };
  // Only a shared stretch of side counts. The width 2 blocks at x 0 and x 2 cover cells -1 to 0
  // and 1 to 2 and meet along x = 1, whereas the corner pair has just the point (1, 1) in common.
  const Case cases[] = {
      {"alone", {{0, 0, 2, 1}}, true},
      {"side by side", {{0, 0, 2, 1}, {2, 0, 2, 1}}, false},
      {"on top", {{0, 0, 2, 1}, {0, 1, 2, 1}}, false},
      {"corner only", {{0, 0, 1, 1}, {1, 1, 1, 1}}, true},
      {"one cell apart", {{0, 0, 1, 1}, {2, 0, 1, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<AutoBlock*> made;
    // All neighbours must exist before the first block is tiled, since tiling is what probes for
    // them and sets isSeparateBlock.
    for (auto [x, y, w, h] : c.blocks) made.push_back(&Block(x, y, w, h));
    made[0]->Tiling();
    EXPECT_EQ(made[0]->isSeparateBlock, c.separate);
    for (AutoBlock* b : made) platform::SceneObject::Destroy(b->GetObject());
    engine().Step(0.02);
  }
}

TEST_F(AutoBlockTest, TrianglesProbeTheirLegsButNeverTheSlope) {
  struct Case {
    const char* what;
    std::array<int, 4> neighbour;
    bool separate;
  };
  // A 3 x 3 triangle over cells 0..2 with its right angle bottom left.
  const Case cases[] = {
      {"below the horizontal leg", {1, -1, 3, 1}, false},
      {"left of the vertical leg", {-1, 1, 1, 3}, false},
      {"beyond the slope", {3, 3, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutoBlock& triangle = Block(1, 1, 3, 3, true);
    auto [x, y, w, h] = c.neighbour;
    AutoBlock& other = Block(x, y, w, h);
    triangle.Tiling();
    EXPECT_EQ(triangle.isSeparateBlock, c.separate);
    platform::SceneObject::Destroy(triangle.GetObject());
    platform::SceneObject::Destroy(other.GetObject());
    engine().Step(0.02);
  }
}

TEST_F(AutoBlockTest, SwitchedOffNeighboursDoNotCount) {
  AutoBlock& a = Block(0, 0, 2, 1);
  AutoBlock& b = Block(2, 0, 2, 1);
  // The neighbour still sits against the right side of a, so only its disabled collider can make a
  // separate.
  b.Collider()->SetEnabled(false);
  a.Tiling();
  EXPECT_TRUE(a.isSeparateBlock);
}

TEST_F(AutoBlockTest, TileChoiceTakesTheFirstMatchingSetRowThenTheSeparateOrTerrainTile) {
  struct Case {
    int w, h;
    bool flipX, flipY;
    bool withFlipTiles;  // the size-and-flip rows are set
    bool withSeparate;
    bool separate;
    const char* tile;
  };
  // A flipped unit block looks at the single flip tiles and a larger flipped one at the general
  // flip tiles. An unflipped unit block takes the single tile. If no set tile matches, the
  // separate tile is used, provided it is set and the block is separate; otherwise the terrain
  // tile is.
  const Case cases[] = {
      {1, 1, false, false, true, true, true, "single"},
      {1, 1, true, false, true, true, true, "singleX"},
      {1, 1, false, true, true, true, true, "singleY"},
      {1, 1, true, true, true, true, true, "singleXY"},
      {2, 1, true, false, true, true, true, "flipX"},
      {2, 2, false, true, true, true, true, "flipY"},
      {3, 2, true, true, true, true, true, "flipXY"},
      {2, 1, false, false, true, true, true, "separate"},  // a larger unflipped block never takes a flip tile
      {2, 1, false, false, true, true, false, "terrain"},
      {2, 1, false, false, true, false, true, "terrain"},
      {1, 1, true, false, false, true, true, "separate"},  // empty singleFlipXTiles: never singleTiles
      {1, 1, true, false, false, true, false, "terrain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " flips " << c.flipX << c.flipY << " expecting " << c.tile);
    AutoBlock& block = Block(0, 0, c.w, c.h, false, c.flipX, c.flipY);
    // Set in every row, so that the last two show a flipped unit block passing it over even when
    // its own flip tile is empty.
    block.singleTiles = Tile("single");
    if (c.withFlipTiles) {
      block.singleFlipXTiles = Tile("singleX");
      block.singleFlipYTiles = Tile("singleY");
      block.singleFlipXAndFlipYTiles = Tile("singleXY");
      block.flipXTiles = Tile("flipX");
      block.flipYTiles = Tile("flipY");
      block.flipXAndFlipVTiles = Tile("flipXY");
    }
    if (c.withSeparate) block.separateTiles = Tile("separate");
    // The flag is written directly because GetTileBase only reads it; no neighbour probe runs in
    // this test.
    block.isSeparateBlock = c.separate;
    ASSERT_TRUE(block.GetTileBase());
    EXPECT_EQ(block.GetTileBase()->Name(), c.tile);
    platform::SceneObject::Destroy(block.GetObject());
    engine().Step(0.02);
  }
}

TEST_F(AutoBlockTest, ClearTilingRemovesOnlyItsCellsAndShowsThePlaceholder) {
  AutoBlock& a = Block(0, 0, 1, 1);
  AutoBlock& b = Block(1, 0, 1, 1);
  a.Tiling();
  b.Tiling();
  // The neighbour's cell stays painted and its placeholder stays hidden, so clearing works on the
  // block's own cells rather than on the tilemap.
  a.ClearTiling();
  EXPECT_EQ(Painted(), (std::set<Cell>{{1, 0}}));
  EXPECT_TRUE(a.Display()->Enabled());
  EXPECT_FALSE(b.Display()->Enabled());
}

TEST_F(AutoBlockTest, OffBlocksNeitherPaintNorClear) {
  AutoBlock& a = Block(0, 0, 1, 1);
  a.Tiling();
  // Switched off after painting, the block leaves its cell in place when cleared, and later paints
  // nothing onto the emptied tilemap.
  a.off = true;
  a.ClearTiling();
  EXPECT_EQ(Painted().size(), 1u);
  tilemap->ClearAllTiles();
  a.Tiling();
  EXPECT_TRUE(Painted().empty());
}

TEST_F(AutoBlockTest, TilingNeedsTheTaggedTilemapWhileClearingDoesNot) {
  AutoBlock& block = Block(0, 0, 1, 1);
  // No object carries this tag. Clearing returns quietly in that case, but tiling has nowhere to
  // paint and throws.
  block.tilemapTag = "Elsewhere";
  EXPECT_NO_THROW(block.ClearTiling());
  EXPECT_THROW(block.Tiling(), game::utils::GameError);
}

TEST_F(AutoBlockTest, OnlyBoxAndPolygonCollidersAreSupported) {
  auto& o = platform::SceneObject::Create("Round");
  o.AddComponent<platform::CircleCollider2D>();
  // The failure surfaces in the log when the component is added; it does not reach the test as a
  // thrown exception.
  o.AddComponent<AutoBlock>();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Exception, "Unsupported collider type CircleCollider2D"));
  auto& bare = platform::SceneObject::Create("Bare");
  // An object without a collider is reported the same way, with None as the type.
  bare.AddComponent<AutoBlock>();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Exception, "Unsupported collider type None"));
}

// Scene data can give a block any size: one far past 2^24 cells used to walk with a float that
// stopped moving; now it is refused by name and not tiled.
TEST_F(AutoBlockTest, ABlockLargerThanAnyLevelIsRefusedNotWalkedForEver) {
  // Hides the fixture's member of the same name, so the check below reads this capture.
  platform::LogCapture log;
  AutoBlock& block = Block(0, 0, 1, 1);
  // The scale is set past the grid fields, which still say 1 x 1, so the refusal must come from
  // the transform's size. 3.0e7 by 2 makes about 60 million cells, far above the limit of 1048576.
  block.GetTransform().SetLocalScale({3.0e7f, 2, 1});
  block.Tiling();
  EXPECT_TRUE(Painted().empty());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "more than the 1048576 a block may cover")) << block.GetObject().Path();
}

}  // namespace
