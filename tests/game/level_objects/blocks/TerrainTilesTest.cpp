/*
 * Checks the tile definitions that ship in the data folder, using the real files instead of
 * made-up ones. The first test loads each JSON file, and the second paints a floor and a slope and
 * compares the shape, decoration and outline chosen for single cells. The sibling tile kind has to
 * be registered before any tile is loaded, and the shared library is cleared after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/level_objects/blocks/SiblingRuleTile.h"
#include "platform/core/SceneObject.h"
#include "platform/tilemap/TileLibrary.h"
#include "platform/tilemap/Tilemap.h"
#include "support/EngineFixture.h"

namespace {

using platform::TileDecor;
using platform::TileLibrary;
using platform::TileShape;
using platform::Vector3Int;

class TerrainTilesTest : public testing_support::EngineFixture {
 protected:
  TerrainTilesTest() { game::SiblingRuleTile::RegisterTileKind(); }
  ~TerrainTilesTest() override { TileLibrary::Clear(); }
};

TEST_F(TerrainTilesTest, EveryRepositoryTileLoads) {
  int count = 0;
  // The file name without its extension is the name the library looks up, so a new tile file is
  // covered without changing this test.
  for (const auto& entry : std::filesystem::directory_iterator(engine().DataDir() / "tiles")) {
    if (entry.path().extension() != ".json") continue;
    ++count;
    EXPECT_NO_THROW(TileLibrary::Get(entry.path().stem().string())) << entry.path();
  }
  // Without this check an empty folder would pass, because the loop would have tested nothing.
  EXPECT_GT(count, 0);
}

// A floor two rows high with a 3 x 3 slope on it, its right angle bottom left, painted as
// the Slope kind paints it: the cells on the slope draw as triangles, the rest joins the
// floor without a seam.
TEST_F(TerrainTilesTest, ABigSlopeIsTrianglesAlongItsSlopeAndJoinsTheFloor) {
  auto& map = platform::SceneObject::Create("Map").AddComponent<platform::Tilemap>();
  auto floor = TileLibrary::Get("terrain"), slope = TileLibrary::Get("slope-big");
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 2; ++y) map.SetTile({x, y, 0}, floor);
  // Fills the cells with x + y < 3, which makes columns of 3, 2 and 1 cells from x 2 onwards. The
  // last cell of each column, at {2, 4}, {3, 3} and {4, 2}, lies on the slope.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y + x < 3; ++y) map.SetTile({2 + x, 2 + y, 0}, slope);
  struct Case {
    const char* what;
    Vector3Int cell;
    TileShape shape;
    TileDecor decor;
    uint8_t edges;
  };
  using enum TileShape;
  // An edge is expected where the neighbouring cell is empty. {2, 4} has nothing to its left and
  // gets EdgeLeft, while {3, 3} has {2, 3} there and does not. {3, 1} is covered by the slope on
  // top, so it has neither edge nor grass.
  const Case cases[] = {
      {"top of the slope", {2, 4, 0}, TriangleBottomLeft, TileDecor::Grass, platform::EdgeTop | platform::EdgeRight | platform::EdgeLeft},
      {"middle of the slope", {3, 3, 0}, TriangleBottomLeft, TileDecor::Grass, platform::EdgeTop | platform::EdgeRight},
      {"foot of the slope", {4, 2, 0}, TriangleBottomLeft, TileDecor::Grass, platform::EdgeTop | platform::EdgeRight},
      {"inside the slope", {2, 2, 0}, Square, TileDecor::None, platform::EdgeLeft},
      {"floor under the slope", {3, 1, 0}, Square, TileDecor::None, 0},
      {"floor beside the slope", {6, 1, 0}, Square, TileDecor::Grass, platform::EdgeTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto look = map.GetLook(c.cell);
    // Stops the test here if the cell has no look, since the lines below read through it.
    ASSERT_TRUE(look);
    EXPECT_EQ(look->shape, c.shape);
    EXPECT_EQ(look->decor, c.decor);
    EXPECT_EQ(look->edges, c.edges);
  }
}

}  // namespace
