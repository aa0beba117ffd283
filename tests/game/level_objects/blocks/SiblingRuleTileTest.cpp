/*
 * Checks the rule tile that treats every tile of its own group as itself. One test calls the
 * matching rule directly with different neighbours, another loads tiles from JSON and lets a
 * tilemap pick the look, and the last one feeds in faulty definitions. Tile kinds and definitions
 * live in a library shared by the whole program, so the fixture registers the kind first and
 * clears the library afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/level_objects/blocks/SiblingRuleTile.h"
#include "platform/data/DataError.h"
#include "platform/tilemap/OverrideTile.h"
#include "platform/tilemap/TileLibrary.h"
#include "platform/tilemap/Tilemap.h"
#include "support/EngineFixture.h"

namespace {

using game::SiblingRuleTile;
using Group = SiblingRuleTile::SibingGroup;
using platform::RuleTile;

class SiblingRuleTileTest : public testing_support::EngineFixture {
 protected:
  SiblingRuleTileTest() { SiblingRuleTile::RegisterTileKind(); }
  ~SiblingRuleTileTest() override { platform::TileLibrary::Clear(); }

  // Makes a tile without rules and with a default look, since the direct matching tests depend on
  // the group alone.
  static std::shared_ptr<const SiblingRuleTile> Make(const char* name, Group group) {
    return std::make_shared<SiblingRuleTile>(name, std::vector<RuleTile::Rule>{}, platform::TileLook{}, group);
  }
};

// This and NotThis must give opposite answers for every neighbour, and DontCare accepts them all.
// An override tile counts as the tile it wraps, so its group decides. A plain rule tile has no
// group and an empty cell has no tile, so both count as NotThis.
TEST_F(SiblingRuleTileTest, SameGroupCountsAsThisTileThroughOverrides) {
  auto terrain = Make("terrain", Group::Terrain);
  auto otherTerrain = Make("jump", Group::Terrain);
  auto pole = Make("pole", Group::Poles);
  auto plain = std::make_shared<RuleTile>("plain", std::vector<RuleTile::Rule>{}, platform::TileLook{});
  platform::OverrideTile overTerrain("dark", otherTerrain, std::nullopt);
  platform::OverrideTile overPole("darkPole", pole, std::nullopt);
  struct Case {
    const char* what;
    const platform::TileBase* other;
    bool matchesThis, matchesNotThis;
  };
  const Case cases[] = {
      {"itself", terrain.get(), true, false},
      {"another tile of its group", otherTerrain.get(), true, false},
      {"the other group", pole.get(), false, true},
      {"an override of a same-group tile", &overTerrain, true, false},
      {"an override of the other group", &overPole, false, true},
      {"a plain rule tile", plain.get(), false, true},
      {"no tile", nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(terrain->RuleMatch(RuleTile::This, c.other), c.matchesThis);
    EXPECT_EQ(terrain->RuleMatch(RuleTile::NotThis, c.other), c.matchesNotThis);
    EXPECT_TRUE(terrain->RuleMatch(RuleTile::DontCare, c.other));
  }
}

TEST_F(SiblingRuleTileTest, NeighboursOfTheGroupMergeIntoOneLook) {
  // The rule of "a" asks only for a sibling on the right, marked by # in the middle row; the
  // question marks accept anything. Alone, the tile shows its red default look, and with "b"
  // placed at x 1 the rule applies and turns it green.
  platform::TileLibrary::Define("a", R"({"kind": "SiblingRuleTile", "sibingGroup": "Terrain",
    "rules": [{"neighbors": ["???", "?X#", "???"], "look": {"shape": "Square", "color": "#00ff00"}}],
    "defaultLook": {"shape": "Square", "color": "#ff0000"}})");
  // The group may be given by name or by number: 1 has to mean the same group as "Terrain", or the
  // two tiles would not merge.
  platform::TileLibrary::Define("b", R"({"kind": "SiblingRuleTile", "sibingGroup": 1,
    "defaultLook": {"shape": "Square", "color": "#0000ff"}})");
  auto& map = platform::SceneObject::Create("Map").AddComponent<platform::Tilemap>();
  map.SetTile({0, 0, 0}, platform::TileLibrary::Get("a"));
  EXPECT_EQ(map.GetLook({0, 0, 0})->color, platform::Color(1, 0, 0));
  map.SetTile({1, 0, 0}, platform::TileLibrary::Get("b"));
  EXPECT_EQ(map.GetLook({0, 0, 0})->color, platform::Color(0, 1, 0)) << "b is a sibling to its right";
}

TEST_F(SiblingRuleTileTest, BadAssetsNameTheMember) {
  // Defining a faulty tile does not fail by itself; the error comes when Get builds the tile. An
  // unknown group name must be reported with the member's name, and an unknown member such as
  // "colour" is refused rather than skipped.
  platform::TileLibrary::Define("bad", R"({"kind": "SiblingRuleTile", "sibingGroup": "Rocks"})");
  platform::TileLibrary::Define("odd", R"({"kind": "SiblingRuleTile", "colour": 1})");
  try {
    platform::TileLibrary::Get("bad");
    FAIL();
  } catch (const platform::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("sibingGroup"), std::string::npos) << e.what();
  }
  EXPECT_THROW(platform::TileLibrary::Get("odd"), platform::DataError);
}

}  // namespace
