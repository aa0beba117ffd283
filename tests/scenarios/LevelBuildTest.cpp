/*
 * Checks how BuildLevel turns a catalogue entry and its map into painted tiles, switched blocks, a
 * camera and a tutorial, and which facts about the level it publishes. The tests write small maps,
 * list entries for them in levels->levels, choose a mode in status->Mode and call BuildLevel with
 * a number that counts from 1. Results are read back through PaintedColumns, searches for objects
 * in the engine and the getters of levels. LoadLevelScene brings in a new scene between builds,
 * while levels keeps its catalogue and the facts of the last successful build, and several tests
 * rely on that.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "LevelSceneWorld.h"
#include "game/flow/StateGraphVariables.h"
#include "game/level_objects/blocks/AutoBlock.h"
#include "game/presentation/ui/UiController.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/LevelBlocks.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/LevelImporter.h"
#include "game/utils/Errors.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace game::components;
using game::GameMode;
using level_scene::Layer;

// Because the groups share no column, the set of painted columns alone tells which groups a build
// left on.
class LevelBuildTest : public level_scene::LevelSceneWorld {
 protected:
  // One block per group, each in columns of its own: Regular 0..1, Rewarded 4, Both 8,
  // Hard 12, Never 16; the hero starts over the regular floor.
  void WriteModesLevel(const std::string& name) {
    level_scene::MapWriter m;
    // The flags after the name are for regular, rewarded and hard mode, in that order; a layer
    // given just a name is on for regular mode.
    Layer regular{"Regular"};
    // A Rect is x, y, width and height in cells, so this block covers columns 0 and 1. The hero's
    // start and the exit belong to the regular group, yet the map must also build in the modes
    // where that group is off.
    regular.objects = {m.Rect("Block", 0, 0, 2, 1), m.Point("HeroStart", 0, 1), m.Rect("LevelEnd", 30, 1, 2, 3)};
    Layer rewarded{"Rewarded", false, true};
    rewarded.objects = {m.Rect("Block", 4, 0, 1, 1)};
    Layer both{"Both", true, true};
    both.objects = {m.Rect("Block", 8, 0, 1, 1)};
    Layer hard{"Hard", false, false, true};
    hard.objects = {m.Rect("Block", 12, 0, 1, 1)};
    // A control: column 16 must not turn up in any of the three modes.
    Layer never{"Never", false, false, false};
    never.objects = {m.Rect("Block", 16, 0, 1, 1)};
    WriteMap(name, m.Map({regular, rewarded, both, hard, never}));
  }
  static bool Contains(const std::set<int>& s, int x) { return s.count(x) > 0; }
};

TEST_F(LevelBuildTest, EachModeBuildsTheGroupsThatAreOnForIt) {
  WriteModesLevel("modes");
  levels->levels = {Entry("modes")};
  struct Case {
    GameMode mode;
    std::set<int> columns;
  };
  const Case cases[] = {
      {GameMode::Regular, {0, 1, 8}},
      {GameMode::Rewarded, {4, 8}},
      {GameMode::Hard, {12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.mode));
    // A new scene for each mode, so that tiles and blocks of the previous case cannot mix with
    // this one.
    LoadLevelScene();
    status->Mode = c.mode;
    levels->BuildLevel(1);
    EXPECT_EQ(PaintedColumns(), c.columns);
    // True in all three modes, regular and hard included: it tells what the map contains, not what
    // the current mode shows.
    EXPECT_TRUE(levels->HasRewardedBlocks());
    for (AutoBlock* block : engine().FindObjectsOfType<AutoBlock>()) {
      float x = block->GetTransform().Position().x;
      // A block one cell wide in column 8 stands between x = 8 and x = 9, so rounding down gives
      // 8. The block two cells wide may give 0 or 1, and both are in the regular set.
      bool on = Contains(c.columns, static_cast<int>(std::floor(x)));
      SCOPED_TRACE(block->GetObject().Path());
      EXPECT_EQ(block->off, !on);
      EXPECT_EQ(block->Collider()->Enabled(), on) << "blocks of groups that are off lose their collider";
      // Blocks that are on are shown by their painted tiles, so a placeholder would draw them
      // twice; blocks that are off must not be seen at all. A block may have no display, hence the
      // null check.
      EXPECT_FALSE(block->Display() && block->Display()->Enabled()) << "no placeholder either way";
    }
  }
}

TEST_F(LevelBuildTest, BuildingPublishesTheLevelsFactsAndAddsItsTutorialAndACamera) {
  WriteModesLevel("first");
  level_scene::MapWriter m;
  Layer only{"Regular"};
  only.objects = {m.Rect("Block", 0, 0, 3, 1), m.Point("HeroStart", 1, 1), m.Rect("LevelEnd", 20, 1, 1, 1)};
  WriteMap("plain", m.Map({only}));
  // The template's key is what tutorial.name refers to below; the name inside the JSON is that of
  // the object made from it.
  platform::Templates::Define("tutorial-one", R"({"name": "Tap To Jump"})");
  game::LevelInfo first = Entry("first", "First Steps");
  first.averageLevelTime = 25;
  first.bestLevelTime = 14;
  first.tutorial.name = "tutorial-one";
  levels->levels = {first, Entry("plain", "Second"), Entry("plain", "Third")};
  // The first two levels count as tutorials: level 1 is inside that range and level 3 is the first
  // one past it.
  levels->tutorialLevels = 2;

  levels->BuildLevel(1);
  // BuildLevel counts from 1 and LevelIndex from 0, so level 1 gives 0 and level 3, further down,
  // gives 2.
  EXPECT_EQ(levels->LevelIndex(), 0);
  EXPECT_EQ(levels->LevelName(), "First Steps");
  EXPECT_EQ(levels->AverageLevelTime(), 25);
  EXPECT_EQ(levels->BestLevelTime(), 14);
  EXPECT_TRUE(levels->IsTutorialLevel());
  EXPECT_EQ(levels->LevelCount(), 3);
  EXPECT_EQ(levels->WorldName(), "Forest");
  ASSERT_NE(levels->Tutorial(), nullptr);
  EXPECT_EQ(levels->Tutorial()->ParentObject(), UiController::Instance().Panels());
  auto* camera = engine().FindObjectOfType<platform::Camera>();
  ASSERT_NE(camera, nullptr) << "the scene had none";
  // The interface must be tied to the camera that the build has just added, as there was none to
  // tie it to before.
  EXPECT_EQ(engine().FindObject("Interface")->GetComponent<platform::Canvas>()->WorldCamera(), camera);
  auto* blocks = engine().FindObjectOfType<LevelBlocks>();
  // The variable holds the name of the level object in the scene, which need not be the
  // catalogue's "First Steps".
  EXPECT_EQ(StateGraphManager::Application().Get<std::string>(game::StateGraphVariables::CurrentLevelName),
            blocks->GetObject().Name());

  LoadLevelScene();
  levels->BuildLevel(3);
  EXPECT_EQ(levels->LevelIndex(), 2);
  EXPECT_EQ(levels->LevelName(), "Third");
  EXPECT_FALSE(levels->IsTutorialLevel());
  // Level 1 had a tutorial, so this also shows that the earlier one is not still being reported.
  EXPECT_EQ(levels->Tutorial(), nullptr) << "a level without a tutorial has none";
  EXPECT_FALSE(levels->HasRewardedBlocks());
}

TEST_F(LevelBuildTest, ALevelNumberOutsideTheCatalogueIsRefusedByName) {
  WriteModesLevel("modes");
  levels->levels = {Entry("modes"), Entry("modes")};
  // With two entries the valid numbers are 1 and 2; 0 and 3 lie just outside, and -1 covers a
  // negative number.
  for (int level : {0, 3, -1}) {
    SCOPED_TRACE(level);
    try {
      levels->BuildLevel(level);
      // Reached if nothing was thrown; FAIL then ends the test. An exception of another type is
      // not caught here and fails the test as well.
      FAIL() << "built";
    } catch (const game::utils::GameError& e) {
      EXPECT_EQ(std::string(e.what()), fmt::format("Level {} is outside the catalogue of 2 levels", level));
    }
    // The refusal has to come before anything is made in the scene. No scene is loaded between the
    // three tries, so a leftover of one would show up in the next.
    EXPECT_EQ(engine().FindObjectOfType<LevelBlocks>(), nullptr);
    EXPECT_TRUE(Painted().empty());
  }
}

TEST_F(LevelBuildTest, ALevelWhoseMapFailsLeavesTheFactsOfTheLevelBuiltBeforeAndNoTutorial) {
  WriteModesLevel("modes");
  // The JSON stops in the middle of its layer list, so the file is found but cannot be parsed. The
  // other entry names a map that was not written, which fails earlier.
  WriteMap("broken", R"({"type": "map", "layers": [)");
  platform::Templates::Define("tutorial-two", R"({"name": "Hold To Charge"})");
  game::LevelInfo missing = Entry("no-such-map", "Missing");
  game::LevelInfo broken = Entry("broken", "Broken");
  // Pointers, so that the two entries themselves change; they are copied into the catalogue
  // afterwards. Their 90 and 60 differ from the 20 and 10 of the good level, so facts published
  // too early would be noticed.
  for (game::LevelInfo* info : {&missing, &broken}) {
    info->averageLevelTime = 90;
    info->bestLevelTime = 60;
    info->tutorial.name = "tutorial-two";
  }
  game::LevelInfo built = Entry("modes", "Built");
  built.averageLevelTime = 20;
  built.bestLevelTime = 10;
  levels->levels = {built, missing, broken};
  levels->BuildLevel(1);
  // Noted after the good build, to compare with the variable after each failed one.
  const std::string builtName =
      StateGraphManager::Application().Get<std::string>(game::StateGraphVariables::CurrentLevelName);

  for (int level : {2, 3}) {
    SCOPED_TRACE(levels->levels[static_cast<size_t>(level - 1)].name);
    LoadLevelScene();
    EXPECT_ANY_THROW(levels->BuildLevel(level));
    EXPECT_EQ(levels->LevelIndex(), 0);
    EXPECT_EQ(levels->LevelName(), "Built");
    EXPECT_EQ(levels->AverageLevelTime(), 20);
    EXPECT_EQ(levels->BestLevelTime(), 10);
    EXPECT_EQ(levels->Tutorial(), nullptr);
    // The null pointer above is not enough: a copy could still hang under the panels without being
    // reported by Tutorial().
    EXPECT_EQ(UiController::Instance().Panels()->GetTransform().Find("Hold To Charge"), nullptr) << "no tutorial is left behind";
    EXPECT_EQ(StateGraphManager::Application().Get<std::string>(game::StateGraphVariables::CurrentLevelName), builtName);
  }
}

TEST_F(LevelBuildTest, ALevelPlacedInTheSceneByHandIsTiledWhereItStands) {
  WriteModesLevel("modes");
  levels->levels = {Entry("modes", "From The Catalogue")};
  // Gives the facts known values first, so the later check can tell kept values from empty ones.
  levels->BuildLevel(1);
  LoadLevelScene();
  auto& camera = platform::SceneObject::Create("Scene Camera").AddComponent<platform::Camera>();
  // DefineLevelTemplate returns the key under which the map's template is registered; making a
  // copy puts a level in the scene before BuildLevel runs.
  platform::Templates::Instantiate(game::LevelImporter::DefineLevelTemplate("modes"));
  // A block switched off beforehand is left alone by its group.
  for (AutoBlock* block : engine().FindObjectsOfType<AutoBlock>())
    if (block->GetTransform().Position().x > 8 && block->GetTransform().Position().x < 9) block->off = true;
  status->Mode = GameMode::Regular;
  levels->BuildLevel(7);  // no such entry: the catalogue is not consulted
  // Column 8 is on for regular mode, so without the block switched off above the result would be
  // 0, 1 and 8.
  EXPECT_EQ(PaintedColumns(), (std::set<int>{0, 1}));
  EXPECT_EQ(levels->LevelName(), "From The Catalogue") << "the facts keep their earlier values";
  EXPECT_EQ(engine().FindObjectsOfType<platform::Camera>().size(), 1u) << "the scene's camera is kept";
  EXPECT_EQ(engine().FindObjectsOfType<platform::Camera>()[0], &camera);
}

TEST_F(LevelBuildTest, EveryBuildCopiesTheTemplateAnewAndFollowsAnEditedMap) {
  auto write = [&](int blockX) {
    level_scene::MapWriter m;
    Layer layer{"Regular"};
    layer.objects = {m.Rect("Block", blockX, 0, 1, 1), m.Point("HeroStart", blockX, 1), m.Rect("LevelEnd", 30, 1, 1, 1)};
    WriteMap("edited", m.Map({layer}));
  };
  levels->levels = {Entry("edited")};
  write(3);
  levels->BuildLevel(1);
  EXPECT_EQ(PaintedColumns(), (std::set<int>{3}));
  LoadLevelScene();
  levels->BuildLevel(1);
  EXPECT_EQ(PaintedColumns(), (std::set<int>{3})) << "a restart builds the same level again";
  // Written under the same map name, so a template kept from the first build would still paint
  // column 3 instead of 7.
  write(7);
  LoadLevelScene();
  levels->BuildLevel(1);
  EXPECT_EQ(PaintedColumns(), (std::set<int>{7}));
}

TEST_F(LevelBuildTest, EveryCatalogueLevelBuildsInEveryMode) {
  // The repository's own data, levels included.
  engine().SetDataDir(level_scene::fs::read_symlink(dir / "scenes").parent_path());
  game::LevelCatalogue catalogue = game::LevelCatalogue::LoadDefault();
  levels->levels = catalogue.Levels();
  // With an empty catalogue the loops below would not run and the test would pass without building
  // anything.
  ASSERT_GT(levels->LevelCount(), 0);
  for (GameMode mode : {GameMode::Regular, GameMode::Rewarded, GameMode::Hard}) {
    for (int level = 1; level <= levels->LevelCount(); ++level) {
      SCOPED_TRACE(testing::Message() << "level " << level << " " << ToString(mode));
      LoadLevelScene();
      status->Mode = mode;
      ASSERT_NO_THROW(levels->BuildLevel(level));
      EXPECT_FALSE(Painted().empty());
      EXPECT_NE(engine().FindObjectOfType<HeroPhysics>(), nullptr);
      EXPECT_EQ(engine().FindObjectsOfType<platform::Camera>().size(), 1u);
      // Catches exceptions that were logged rather than thrown, which ASSERT_NO_THROW cannot see.
      // The message is picked with a check because front() on an empty list is undefined.
      EXPECT_TRUE(log.Messages(platform::LogLevel::Exception).empty())
          << (log.Messages(platform::LogLevel::Exception).empty() ? "" : log.Messages(platform::LogLevel::Exception).front());
    }
  }
}

// A hard-only block on a cell of a regular block, in a group inside the regular group: in
// regular mode the cell keeps its tile, so no block stands there unseen.
TEST_F(LevelBuildTest, AnInnerGroupSwitchedOffLeavesTheTilesOfBlocksThatStayOn) {
  using level_scene::Json;
  level_scene::MapWriter map;
  // Two arguments for three flags: isRewarded follows the regular value.
  auto props = [](bool regular, bool hard) {
    return Json::array({{{"name", "isRegular"}, {"type", "bool"}, {"value", regular}},
                        {{"name", "isRewarded"}, {"type", "bool"}, {"value", regular}},
                        {{"name", "isHard"}, {"type", "bool"}, {"value", hard}}});
  };
  Json inner = {{"name", "HardOnly"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                {"properties", props(false, true)}, {"objects", Json::array({map.Rect("Block", 0, 0, 1, 1)})}};
  Json outer = {{"name", "Ground"}, {"type", "group"}, {"visible", true}, {"opacity", 1}, {"properties", props(true, true)},
                {"layers", Json::array({{{"name", "Floor"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                                         {"properties", props(true, true)},
                                         {"objects", Json::array({map.Rect("Block", 0, 0, 4, 1), map.Point("HeroStart", 2, 1),
                                                                  map.Rect("LevelEnd", 3, 1, 1, 1)})}},
                                        inner})}};
  // An empty map supplies the rest of the document; its layer list is then replaced by the nested
  // group.
  Json doc = Json::parse(map.Map({}));
  doc["layers"] = Json::array({outer});
  WriteMap("nested", doc.dump());
  levels->levels = {Entry("nested")};
  for (game::GameMode mode : {game::GameMode::Regular, game::GameMode::Hard}) {
    SCOPED_TRACE(static_cast<int>(mode));
    LoadLevelScene();
    status->Mode = mode;
    levels->BuildLevel(1);
    // Column 0 is the shared cell. In regular mode the inner block is off, and if switching it off
    // cleared its cell the result would be 1, 2 and 3. In hard mode both blocks are on and the
    // columns are the same.
    EXPECT_EQ(PaintedColumns(), (std::set<int>{0, 1, 2, 3}));
  }
}

}  // namespace
