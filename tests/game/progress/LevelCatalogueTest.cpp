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
  ASSERT_EQ(catalogue.LevelCount(), 3);
  EXPECT_EQ(catalogue.Level(1).level, "level01");
  EXPECT_EQ(catalogue.Level(3).level, "level03");
  EXPECT_EQ(catalogue.Level(1).name, "First Steps");
  EXPECT_GT(catalogue.Level(2).bestLevelTime, 0);
  EXPECT_EQ(catalogue.Level(1).tutorial.name, "tutorials/jump");
  EXPECT_EQ(catalogue.TutorialLevels(), 1);
  EXPECT_TRUE(catalogue.IsTutorialLevel(0));
  EXPECT_FALSE(catalogue.IsTutorialLevel(1));
}

TEST_F(LevelCatalogueTest, ALevelNumberOutsideTheCatalogueIsRefused) {
  LevelCatalogue catalogue = LevelCatalogue::LoadDefault();
  for (int level : {0, -1, 4, 1000, INT_MIN, INT_MAX}) {
    try {
      catalogue.Level(level);
      ADD_FAILURE() << level;
    } catch (const game::utils::GameError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Level " + std::to_string(level) + " is not in the catalogue, which holds levels 1 to 3");
    }
  }
}

TEST_F(LevelCatalogueTest, DefaultsApplyToMissingFields) {
  LevelCatalogue catalogue = LevelCatalogue::Parse(
      R"({"levels": [{"level": "level01"}, {"level": "level02"}, {"level": "level03"}], "tutorialLevels": 0})",
      "c.json");
  EXPECT_EQ(catalogue.Level(1).name, "Unknown");
  EXPECT_EQ(catalogue.Level(1).averageLevelTime, 0);
  EXPECT_FALSE(catalogue.IsTutorialLevel(0));
}

TEST_F(LevelCatalogueTest, ABrokenCatalogueNamesTheField) {
  struct Case {
    const char* json;
    const char* field;
  };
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
  EXPECT_THROW(LevelCatalogue::Parse("{\"levels\": [", "catalogue.json"), platform::DataError);
  EXPECT_THROW(LevelCatalogue::Load("/nonexistent/catalogue.json"), platform::DataError);
}

}  // namespace
