#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameManager.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelManager.h"
#include "game/progress/ResetUserData.h"
#include "game/progress/Singleton.h"
#include "platform/core/Random.h"
#include "platform/store/Store.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::components;
using game::DataStorage;

// A game manager over a catalogue of five levels, the first two of them tutorials. A load only
// names the level (the scene itself would come at the end of the frame, which never comes).
class GameManagerTest : public testing_support::EngineFixture {
 protected:
  static constexpr int Count = 5;
  static constexpr int Tutorials = 2;

  GameManagerTest() {
    platform::Random::Seed(7);
    auto& o = platform::SceneObject::Create("GameManager");
    status = &o.AddComponent<GameStatus>();
    levels = &o.AddComponent<LevelManager>();
    levels->levels.resize(Count);
    levels->tutorialLevels = Tutorials;
    manager = &o.AddComponent<GameManager>();
  }
  ~GameManagerTest() override {
    game::Singleton<GameStatus>::Destroy();
    game::Singleton<LevelManager>::Destroy();
  }

  static int Loaded() { return StateGraphManager::Application().Get<int32_t>(game::StateGraphVariables::CurrentLevelIdx); }
  static bool Replayable(int level) { return level > Tutorials && level <= Count; }

  GameStatus* status;
  LevelManager* levels;
  GameManager* manager;
};

TEST_F(GameManagerTest, TheSavedLevelChoosesTheLevelAndAPassedGameReplays) {
  struct Case {
    const char* name;
    std::optional<int> saved;
    int loaded;  // 0: a random replay
  };
  const Case cases[] = {
      {"nothing saved", std::nullopt, 1},
      {"a level inside", 3, 3},
      {"the last level", Count, Count},
      {"passed", Count + 1, 0},
      {"zero in a damaged store", 0, 1},
      {"below zero in a damaged store", -5, 1},
      {"far past the catalogue in a damaged store", 999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Store::Current().DeleteAll();
    if (c.saved) DataStorage::SetLevel(*c.saved);
    status->GamePassed = false;
    const std::optional<int> before = manager->LastLoadedLevel();
    manager->LoadNextLevel();
    EXPECT_EQ(manager->LastLoadedLevel(), Loaded());
    if (c.loaded) {
      EXPECT_EQ(Loaded(), c.loaded);
      EXPECT_FALSE(status->GamePassed) << "the catalogue still lasts";
      EXPECT_FALSE(manager->IsLevelRepeat());
    } else {
      EXPECT_TRUE(Replayable(Loaded())) << Loaded();
      EXPECT_NE(Loaded(), before) << "never the level just loaded";
      EXPECT_TRUE(status->GamePassed);
      EXPECT_TRUE(manager->IsLevelRepeat());
    }
  }
}

TEST_F(GameManagerTest, TheSavedLevelReadsWithinTheCatalogueAndItsPassedMark) {
  const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {Count, Count}, {Count + 1, Count + 1}, {999, Count + 1}};
  for (auto [stored, read] : cases) {
    DataStorage::SetLevel(stored);
    EXPECT_EQ(GameManager::SavedLevel(), read) << "stored " << stored;
  }
}

TEST_F(GameManagerTest, APassedGameNeverReplaysATutorialNorTheSameLevelTwiceInARow) {
  DataStorage::SetLevel(Count + 1);
  manager->LoadNextLevel();
  for (int i = 0; i < 100; ++i) {
    const int last = Loaded();
    manager->LoadNextLevel();
    ASSERT_TRUE(Replayable(Loaded())) << Loaded();
    ASSERT_NE(Loaded(), last);
  }
}

TEST_F(GameManagerTest, LoadCurrentLevelReloadsTheLastLoadedLevelWhateverWasSavedSince) {
  DataStorage::SetLevel(2);
  manager->LoadCurrentLevel();
  EXPECT_EQ(Loaded(), 2);
  DataStorage::SetLevel(4);
  manager->LoadCurrentLevel();
  EXPECT_EQ(Loaded(), 2) << "a restart";
  manager->LoadNextLevel();
  EXPECT_EQ(Loaded(), 4);

  DataStorage::SetLevel(Count + 1);
  manager->LoadNextLevel();
  const int replay = Loaded();
  manager->LoadCurrentLevel();
  EXPECT_EQ(Loaded(), replay) << "a restart of a replay draws no new level";
}

TEST_F(GameManagerTest, ASingleLevelAfterTheTutorialsIsReplayedAgainAndAgain) {
  levels->tutorialLevels = Count - 1;
  DataStorage::SetLevel(Count + 1);
  for (int i = 0; i < 3; ++i) {
    manager->LoadNextLevel();
    EXPECT_EQ(Loaded(), Count);
  }
}

class ResetUserDataTest : public testing_support::EngineFixture {
 protected:
  static void Create() { platform::SceneObject::Create("GameManager").AddComponent<ResetUserData>(); }
};

TEST_F(ResetUserDataTest, OnlyDataOfVersionOnePointOneIsSentBackToTheFirstLevel) {
  struct Case {
    const char* name;
    std::optional<std::string> version;
    int level;
  };
  const Case cases[] = {
      {"1.1", "1.1", 1},
      {"a later version", "1.2", 3},
      {"a version that only starts alike", "1.10", 3},
      {"no version", std::nullopt, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Store::Current().DeleteAll();
    if (c.version) platform::Store::Current().SetString(ResetUserData::VersionPref, *c.version);
    DataStorage::SetLevel(3);
    Create();
    EXPECT_EQ(DataStorage::GetSavedLevel(), c.level);
  }
}

TEST_F(ResetUserDataTest, TheResetIsDoneOnceAndLaterProgressIsKept) {
  platform::Store::Current().SetString(ResetUserData::VersionPref, ResetUserData::Version1p1);
  DataStorage::SetLevel(3);
  Create();
  EXPECT_EQ(DataStorage::GetSavedLevel(), 1);
  DataStorage::SetLevel(2);
  Create();  // the next start, "Version" still unchanged
  EXPECT_EQ(DataStorage::GetSavedLevel(), 2);
  EXPECT_EQ(platform::Store::Current().GetString(ResetUserData::VersionPref), "1.1") << "nothing else is touched";
}

}  // namespace
