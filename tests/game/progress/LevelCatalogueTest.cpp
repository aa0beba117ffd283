/*
 * Checks the list of levels that the game reads from JSON: its order, its defaults and the way it
 * refuses bad input. The first tests load the repository's own catalogue through LoadDefault, the
 * later ones feed small documents to Parse. Bad data surfaces as a DataError carrying file and
 * field, while asking a loaded catalogue for a level it lacks raises a GameError.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/progress/LevelCatalogue.h"
#include "game/utils/Errors.h"
#include "platform/data/DataError.h"
#include "support/EngineFixture.h"

using game::LevelCatalogue;

namespace {

class LevelCatalogueTest : public testing_support::EngineFixture {};

TEST_F(LevelCatalogueTest, TheRepositorysCatalogueListsItsLevelsInOrder) {
  LevelCatalogue catalogue = LevelCatalogue::LoadDefault();
  ASSERT_GT(catalogue.LevelCount(), 10);
  EXPECT_EQ(catalogue.Level(1).level, "forest01");
  EXPECT_EQ(catalogue.Level(10).level, "forest10");
  EXPECT_EQ(catalogue.Level(1).name, "First Jump");
  EXPECT_EQ(catalogue.Level(1).tutorial.name, "tutorials/jump");
  EXPECT_EQ(catalogue.TutorialLevels(), 10);
  // Each tutorial level teaches with its own overlay, in the first world.
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(catalogue.Level(level).tutorial);
    EXPECT_EQ(catalogue.Level(level).world, "Forest");
    EXPECT_GT(catalogue.Level(level).bestLevelTime, 0);
    EXPECT_GT(catalogue.Level(level).averageLevelTime, catalogue.Level(level).bestLevelTime);
  }
  // The upper bound is exclusive: with ten tutorial levels, 9 is accepted and 10 is not, although
  // Level(10) does carry an overlay.
  EXPECT_TRUE(catalogue.IsTutorialLevel(9));
  EXPECT_FALSE(catalogue.IsTutorialLevel(10));
}

TEST_F(LevelCatalogueTest, ALevelNumberOutsideTheCatalogueIsRefused) {
  LevelCatalogue catalogue = LevelCatalogue::LoadDefault();
  // Takes both neighbours of the valid range, 0 and count + 1, and the two ends of int, where an
  // index computed before the range check could overflow.
  for (int level : {0, -1, catalogue.LevelCount() + 1, 1000, INT_MIN, INT_MAX}) {
    try {
      catalogue.Level(level);
      // Records the failure without leaving the loop, so the remaining numbers are still tried.
      ADD_FAILURE() << level;
    } catch (const game::utils::GameError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Level " + std::to_string(level) + " is not in the catalogue, which holds levels 1 to " +
                    std::to_string(catalogue.LevelCount()));
    }
  }
}

TEST_F(LevelCatalogueTest, DefaultsApplyToMissingFields) {
  LevelCatalogue catalogue = LevelCatalogue::Parse(
      R"({"levels": [{"level": "level01"}, {"level": "level02"}, {"level": "level03"}], "tutorialLevels": 0})",
      "c.json");
  EXPECT_EQ(catalogue.Level(1).name, "Unknown");
  EXPECT_EQ(catalogue.Level(1).averageLevelTime, 0);
  EXPECT_EQ(catalogue.Level(1).world, "Forest");
  // With no tutorial levels even the lowest number is outside the range.
  EXPECT_FALSE(catalogue.IsTutorialLevel(0));
}

TEST_F(LevelCatalogueTest, ABrokenCatalogueNamesTheField) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Field paths count list entries from zero, so a mistake in the second level is reported under
  // levels[1], whereas Level() counts from 1. Names are checked against what exists, and one with
  // a path in it, such as ../Forest, is refused. The last row has an empty list, yet it is the
  // stray top-level key that must be named.
  const Case cases[] = {
      {R"({"levels": [{"level": "level01"}, {"level": "level02"}], "tutorialLevels": 1})", "tutorialLevels"},
      {R"({"levels": [{"level": "level01"}, {"level": "level02"}, {"level": "level03"}]})", "tutorialLevels"},
      {R"({"levels": [{"level": "level01"}, {"level": "level02"}], "tutorialLevels": -1})", "tutorialLevels"},
      {R"({"tutorialLevels": 0})", "levels"},
      {R"({"levels": {}, "tutorialLevels": 0})", "levels"},
      {R"({"levels": [{"level": "level01"}, {"level": "missing"}], "tutorialLevels": 0})", "levels[1].level"},
      {R"({"levels": [{"level": "../scenes/Menu"}, {"level": "level02"}], "tutorialLevels": 0})", "levels[0].level"},
      {R"({"levels": [{"name": "No map"}, {"level": "level02"}], "tutorialLevels": 0})", "levels[0].level"},
      {R"({"levels": [{"level": "level01", "bestLevelTime": "fast"}, {"level": "level02"}], "tutorialLevels": 0})",
       "levels[0].bestLevelTime"},
      {R"({"levels": [{"level": "level01", "tutorial": "NoSuchOverlay"}, {"level": "level02"}], "tutorialLevels": 0})",
       "levels[0].tutorial"},
      {R"({"levels": [{"level": "level01"}, {"level": "level02", "world": "Jungle"}], "tutorialLevels": 0})",
       "levels[1].world"},
      {R"({"levels": [{"level": "level01", "world": "../Forest"}, {"level": "level02"}], "tutorialLevels": 0})",
       "levels[0].world"},
      {R"({"levels": [{"level": "level01", "world": 3}, {"level": "level02"}], "tutorialLevels": 0})",
       "levels[0].world"},
      {R"({"levels": [{"level": "level01", "music": 1}, {"level": "level02"}], "tutorialLevels": 0})",
       "levels[0].music"},
      {R"({"levels": [], "tutorialLevels": 0, "world": "Forest"})", "world"},
  };
  for (const auto& c : cases) {
    try {
      LevelCatalogue::Parse(c.json, "catalogue.json");
      ADD_FAILURE() << c.json;
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().file, "catalogue.json");
      EXPECT_EQ(e.Where().field, c.field) << e.what();
    }
  }
  // JSON that breaks off and a file that cannot be opened arrive as the same exception type as a
  // bad field, so a caller has one type to catch.
  EXPECT_THROW(LevelCatalogue::Parse("{\"levels\": [", "catalogue.json"), platform::DataError);
  EXPECT_THROW(LevelCatalogue::Load("/nonexistent/catalogue.json"), platform::DataError);
}

}  // namespace
