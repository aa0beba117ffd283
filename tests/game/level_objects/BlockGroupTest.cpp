/*
 * Checks how groups of level blocks are switched on or off for a game mode and how the level
 * returns to its build view. LevelBlocks picks the mode, from the run's status while playing or
 * from its preview flags while editing, and applies it to the groups. A group acts on the blocks
 * beneath it, including those of nested groups, so the order in which groups run decides the
 * result. The outcome is read from the shared tilemap and from each block's collider, placeholder
 * and off flag.
 */
#include <gtest/gtest.h>

#include "game/level_objects/LevelTestWorld.h"
#include "game/progress/BlockGroup.h"
#include "game/progress/GameMode.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelBlocks.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::components;
using game::GameMode;
using level_test::Cell;
using platform::SceneObject;

// A level root with an outer regular group (block at cell 0) that holds an inner hard-only
// group (block at cell 4), beside a rewarded group (block at cell 8).
class BlockGroupTest : public testing_support::EngineFixture, public level_test::BlockWorld {
 protected:
  // The outer group keeps its default flags, which make it regular. Parenting matters here: b
  // hangs below both the inner and the outer group, so both act on it.
  BlockGroupTest() : root(SceneObject::Create("Level")) {
    status = &SceneObject::Create("Status").AddComponent<GameStatus>();
    blocks = &root.AddComponent<LevelBlocks>();
    auto& outerObject = SceneObject::Create("Regular", &root);
    outer = &outerObject.AddComponent<BlockGroup>();
    auto& innerObject = SceneObject::Create("Hard", &outerObject);
    inner = &innerObject.AddComponent<BlockGroup>();
    inner->isRegular = false;
    inner->isHard = true;
    auto& sideObject = SceneObject::Create("Rewarded", &root);
    side = &sideObject.AddComponent<BlockGroup>();
    side->isRegular = false;
    side->isRewarded = true;
    a = &Block(0, 0, 1, 1, false, false, false, &outerObject);
    b = &Block(4, 0, 1, 1, false, false, false, &innerObject);
    c = &Block(8, 0, 1, 1, false, false, false, &sideObject);
  }
  // This is the block's placeholder sprite, not its painted tile; a tiled block reads as not
  // shown.
  static bool Shown(AutoBlock& block) { return block.Display()->Enabled(); }
  static bool Solid(AutoBlock& block) { return block.Collider()->Enabled(); }

  SceneObject& root;
  GameStatus* status;
  LevelBlocks* blocks;
  BlockGroup *outer, *inner, *side;
  AutoBlock *a, *b, *c;
};

TEST_F(BlockGroupTest, TileAllTurnsEachGroupOnOrOffForTheModeOuterGroupsFirst) {
  struct Case {
    GameMode mode;
    std::set<Cell> cells;
  };
  const Case cases[] = {
      {GameMode::Regular, {{0, 0}}},  // the inner hard group switches its blocks off again
      {GameMode::Rewarded, {{8, 0}}},
      {GameMode::Hard, {}},  // the outer group's Off reaches the inner group's blocks first
      {static_cast<GameMode>(7), {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(static_cast<int>(t.mode));
    // Returning to the build view clears the tiles and off flags of the previous row, so each mode
    // starts from the same state.
    blocks->BuildMode();
    status->Mode = t.mode;
    blocks->TileAll();
    EXPECT_EQ(Painted(), t.cells);
    for (AutoBlock* block : {a, b, c}) {
      // The cast cuts the block centre down to its cell: 0.5, 4.5 and 8.5 give 0, 4 and 8.
      bool painted = t.cells.count({static_cast<int>(block->GetTransform().Position().x), 0}) > 0;
      EXPECT_EQ(block->off, !painted);
      EXPECT_EQ(Solid(*block), painted);
      EXPECT_FALSE(Shown(*block));
    }
  }
  EXPECT_TRUE(blocks->HasRewardedBlocks());
  // The flag is read at each call, so a change made after tiling counts at once.
  side->isRewarded = false;
  EXPECT_FALSE(blocks->HasRewardedBlocks());
}

TEST_F(BlockGroupTest, BuildModeShowsEveryBlockWithItsColliderAndClearsTheTilemap) {
  blocks->TileAll();
  // A tile that no block owns shows that the whole tilemap is emptied, not just the cells the
  // blocks cover.
  tilemap->SetTile({20, 20, 0}, Tile("terrain").tile);  // not any block's
  blocks->BuildMode();
  EXPECT_TRUE(Painted().empty());
  for (AutoBlock* block : {a, b, c}) {
    EXPECT_FALSE(block->off);
    EXPECT_TRUE(Shown(*block));
    EXPECT_TRUE(Solid(*block));
  }
}

TEST_F(BlockGroupTest, TileModeLeavesBlocksThatWereSwitchedOffAlone) {
  // Switched off by hand, a is skipped entirely: its collider stays disabled and its placeholder
  // visible. The outer group still tiles b in the nested group, whose own flags play no part in a
  // direct TileMode call.
  a->off = true;
  a->Collider()->SetEnabled(false);
  outer->TileMode();
  EXPECT_EQ(Painted(), (std::set<Cell>{{4, 0}}));
  EXPECT_FALSE(Solid(*a));
  EXPECT_TRUE(Shown(*a));
}

TEST_F(BlockGroupTest, WhileEditingThePreviewFlagsChooseTheMode) {
  struct Case {
    bool rewarded, hard;
    GameMode mode;
  };
  // When both preview flags are set, rewarded wins over hard. The first row also shows that the
  // run's mode, still Hard, is ignored while editing.
  const Case cases[] = {{false, false, GameMode::Regular}, {true, true, GameMode::Rewarded}, {false, true, GameMode::Hard}};
  status->Mode = GameMode::Hard;
  EXPECT_EQ(blocks->ChosenMode(), GameMode::Hard) << "the run's mode while playing";
  blocks->forceRewarded = true;
  EXPECT_EQ(blocks->ChosenMode(), GameMode::Hard) << "the preview flags are for editing only";
  engine().SetPlaying(false);
  for (const Case& t : cases) {
    blocks->forceRewarded = t.rewarded;
    blocks->forceHard = t.hard;
    EXPECT_EQ(blocks->ChosenMode(), t.mode);
  }
}

TEST_F(BlockGroupTest, TilingSeesBlocksWhereLayoutHasJustPutThem) {
  outer->TileMode();
  EXPECT_TRUE(a->isSeparateBlock);
  // A unit block at x 1 shares the side x = 1 with a in cell 0. No engine step runs in between, so
  // the neighbour probe must already see the moved collider.
  b->x = 1;  // moved beside a within the same frame
  b->UpdateTransform();
  outer->BuildMode();
  outer->TileMode();
  EXPECT_FALSE(a->isSeparateBlock);
}

}  // namespace
