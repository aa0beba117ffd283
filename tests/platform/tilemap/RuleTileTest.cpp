/*
 * Checks how rule-driven tiles choose their look from the cells around them, and how tile assets
 * written as JSON turn into tiles or errors. The fixture defines three named assets in the shared
 * TileLibrary, the tests place them on a map, and asking the map for a cell's look runs the rule
 * matching. Looks are worked out from the map's present state, so a test fills its cells first and
 * asks afterwards. The library is static state, which is why the fixture clears it before and
 * after a test.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/data/DataError.h"
#include "platform/tilemap/OverrideTile.h"
#include "platform/tilemap/RuleTile.h"
#include "platform/tilemap/Tile.h"
#include "platform/tilemap/TileLibrary.h"
#include "platform/tilemap/Tilemap.h"
#include "support/EngineFixture.h"

using platform::RuleTile;
using platform::TileLibrary;
using platform::TileLook;
using platform::TileShape;
using platform::Vector3Int;

namespace {

// Top row grass when nothing is above; a lone cell is a spike; else earth.
constexpr const char* Terrain = R"({
  "kind": "RuleTile",
  "rules": [
    {"neighbors": ["?-?", "-X-", "?-?"], "look": {"shape": "Spikes", "color": "#ff0000"}},
    {"neighbors": ["?-?", "?X?", "???"], "look": {"color": "#00ff00", "edges": "auto"}}
  ],
  "defaultLook": {"color": "#804000", "edges": "auto"}
})";

class RuleTileTest : public testing_support::EngineFixture {
 protected:
  // Runs after `map` is made, since member initialisers come before the constructor body. "stone"
  // refers to "terrain" by name, so both must be defined before a test gets "stone".
  RuleTileTest() {
    TileLibrary::Clear();
    TileLibrary::Define("terrain", Terrain);
    TileLibrary::Define("stone", R"({"kind": "OverrideTile", "tile": "terrain", "color": "#808080"})");
    TileLibrary::Define("plain", R"({"kind": "Tile", "look": {"color": "#0000ff", "edges": ["Top", "Left"]}})");
  }
  ~RuleTileTest() override { TileLibrary::Clear(); }

  void Fill(std::initializer_list<Vector3Int> cells, const char* tile = "terrain") {
    for (auto c : cells) map.SetTile(c, TileLibrary::Get(tile));
  }
  // The cell must hold a tile: an empty one gives an empty optional, which may not be
  // dereferenced.
  TileLook Look(Vector3Int c) { return *map.GetLook(c); }

  platform::Tilemap& map = platform::SceneObject::Create("Tiles").AddComponent<platform::Tilemap>();
};

TEST_F(RuleTileTest, ARuleReadsTheEightNeighboursInOrder) {
  // The order is top row, then left and right, then bottom row, with y up and the cell itself left
  // out. So index 0 of (5, -1) is (4, 0), and index 4 is (6, -1).
  auto cells = RuleTile::NeighborCells({5, -1});
  const Vector3Int expected[] = {{4, 0}, {5, 0}, {6, 0}, {4, -1}, {6, -1}, {4, -2}, {5, -2}, {6, -2}};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(cells[i], expected[i]) << i;

  // One rule per neighbour asking for this tile there: only the neighbour that rule names counts.
  auto probe = std::make_shared<RuleTile>("probe", std::vector<RuleTile::Rule>{}, TileLook{});
  for (size_t i = 0; i < 8; ++i) {
    // Without this the neighbour from the last round would stay, and its rule would match as well
    // as rule i.
    map.ClearAllTiles();
    map.SetTile({0, 0}, probe);
    map.SetTile(RuleTile::NeighborOffsets[i], probe);
    for (size_t j = 0; j < 8; ++j) {
      // The seven entries left at their default must accept empty cells, or the rule would fail
      // even where i == j.
      RuleTile::Rule rule;
      rule.neighbors[j] = RuleTile::This;
      EXPECT_EQ(probe->RuleMatches(rule, {0, 0}, map), i == j) << i << " " << j;
    }
  }
}

TEST_F(RuleTileTest, TheFirstMatchingRuleGivesTheLook) {
  // A 3 x 2 block and a lone cell. (10, 10) also meets the second rule, as nothing is above it, so
  // only the order of the rules makes it a spike. (1, -1) has (1, 0) above and neighbours beside
  // it, which fails both rules.
  Fill({{0, 0}, {1, 0}, {2, 0}, {0, -1}, {1, -1}, {2, -1}, {10, 10}});
  EXPECT_EQ(Look({10, 10}).shape, TileShape::Spikes);  // alone: the first rule
  EXPECT_EQ(Look({1, 0}).color, (platform::Color{0, 1, 0}));  // nothing above
  EXPECT_EQ(Look({1, -1}).color, (platform::Color{128 / 255.f, 64 / 255.f, 0}));  // the default
}

TEST_F(RuleTileTest, AutoEdgesAreTheSidesWithoutTheSameTile) {
  Fill({{0, 0}, {1, 0}, {2, 0}, {0, -1}, {1, -1}, {2, -1}});
  Fill({{1, -2}}, "plain");
  using namespace platform;
  // (1, 0) and (0, -1) hold the same tile, so only the top and left sides are open. Diagonal cells
  // have no part in edges.
  EXPECT_EQ(Look({0, 0}).edges, EdgeTop | EdgeLeft);
  EXPECT_EQ(Look({1, 0}).edges, EdgeTop);
  EXPECT_EQ(Look({2, -1}).edges, EdgeRight | EdgeBottom);
  EXPECT_EQ(Look({1, -1}).edges, EdgeBottom);  // a different tile below is an edge
  EXPECT_EQ(Look({1, -2}).edges, EdgeTop | EdgeLeft);  // a plain tile keeps its fixed mask
}

TEST_F(RuleTileTest, AnOverrideTileCountsAsTheTileItStandsFor) {
  Fill({{0, 0}, {2, 0}});
  Fill({{1, 0}, {1, 1}}, "stone");
  auto terrain = TileLibrary::Get("terrain");
  // The cast is unchecked and relies on "terrain" being of kind RuleTile. The shared pointer above
  // keeps the tile alive while `rule` refers to it.
  auto& rule = static_cast<const RuleTile&>(*terrain);
  EXPECT_TRUE(rule.RuleMatch(RuleTile::This, map.GetTile({1, 0})));
  EXPECT_FALSE(rule.RuleMatch(RuleTile::NotThis, map.GetTile({1, 0})));
  EXPECT_TRUE(rule.RuleMatch(RuleTile::NotThis, nullptr));
  EXPECT_FALSE(rule.RuleMatch(RuleTile::This, TileLibrary::Get("plain").get()));
  EXPECT_TRUE(rule.RuleMatch(RuleTile::DontCare, nullptr));

  // The override has the rule tile's looks in its own colour, and its neighbours see terrain.
  EXPECT_EQ(Look({1, 1}).color, (platform::Color{128 / 255.f, 128 / 255.f, 128 / 255.f}));
  EXPECT_EQ(Look({1, 1}).edges, platform::EdgeTop | platform::EdgeLeft | platform::EdgeRight);
  EXPECT_EQ(Look({1, 0}).edges, platform::EdgeBottom);
  EXPECT_EQ(Look({0, 0}).edges, platform::EdgeTop | platform::EdgeLeft | platform::EdgeBottom);
}

TEST_F(RuleTileTest, RuleMatchCanBeReplacedBySubclasses) {
  // Both cells hold this tile, so the stock RuleMatch would refuse NotThis for the neighbour at
  // (1, 0). The spike can only come from the override being called.
  struct Greedy : RuleTile {
    using RuleTile::RuleTile;
    bool RuleMatch(int32_t, const platform::TileBase*) const override { return true; }
  };
  RuleTile::Rule alone;
  alone.neighbors.fill(RuleTile::NotThis);
  alone.look.shape = TileShape::Spikes;
  auto greedy = std::make_shared<Greedy>("greedy", std::vector<RuleTile::Rule>{alone}, TileLook{});
  map.SetTile({0, 0}, greedy);
  map.SetTile({1, 0}, greedy);
  EXPECT_EQ(Look({0, 0}).shape, TileShape::Spikes);
}

TEST_F(RuleTileTest, BrokenTileAssetsNameTheMember) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Pairs a broken asset with the path of the member to be blamed; list positions count from 0, so
  // "rules[0].neighbors[2]" is the third row of the first rule.
  const Case cases[] = {
      {R"({"kind": "Sprite"})", "kind"},
      {R"({"kind": "Tile"})", "look"},
      {R"({"kind": "Tile", "look": {"color": "#12"}})", "look.color"},
      {R"({"kind": "Tile", "look": {"color": "#123456", "shape": "Hexagon"}})", "look.shape"},
      {R"({"kind": "Tile", "look": {"color": "#123456", "edges": "auto"}})", "look.edges"},
      {R"({"kind": "RuleTile", "defaultLook": {"color": "#123456"}, "rules": [{"neighbors": ["???", "?X?"], "look": {"color": "#000000"}}]})",
       "rules[0].neighbors"},
      {R"({"kind": "RuleTile", "defaultLook": {"color": "#123456"}, "rules": [{"neighbors": ["???", "?X?", "??*"], "look": {"color": "#000000"}}]})",
       "rules[0].neighbors[2]"},
      {R"({"kind": "OverrideTile", "tile": "nothing"})", "tile"},
      {R"({"kind": "OverrideTile", "tile": "loop"})", "tile"},
      {R"({"kind": "Tile", "look": {"color": "#123456"}, "size": 2})", "size"},
  };
  for (const auto& c : cases) {
    // Stands outside the try, so the error must come from Get and not from Define. Reusing the
    // name replaces the previous case, and makes the OverrideTile that names "loop" point at
    // itself.
    TileLibrary::Define("loop", c.json);
    try {
      TileLibrary::Get("loop");
      // Reached only when Get accepts the broken asset.
      ADD_FAILURE() << c.json;
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().field, c.field) << e.what();
      EXPECT_EQ(e.Where().file, "tile 'loop'") << e.what();
    }
  }
  // A name shaped like a path out of the folder must end in a DataError too.
  EXPECT_THROW(TileLibrary::Get("../etc/passwd"), platform::DataError);
}

// The terrain tiles are of the game's sibling kind; the game's tests load those.
TEST_F(RuleTileTest, TheRepositorysTilesLoad) {
  for (const char* name : {"jump", "hazard", "jump-slope", "jump-slope-big-tr"}) {
    // Drops the fixture's own definitions; the names in this list are not defined by the test, so
    // Get has to find them itself.
    TileLibrary::Clear();
    EXPECT_NO_THROW(TileLibrary::Get(name)) << name;
  }
}

}  // namespace
