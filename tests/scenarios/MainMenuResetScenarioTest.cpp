// The main menu's level field and its "Start from here" reset, through the real menu scene and
// graph on the tests' own catalogue (a tutorial, then two levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FlowSession.h"
#include "app/InputRouter.h"
#include "game/flow/StateGraphManager.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/presentation/ui/MainMenuController.h"
#include "game/progress/GameManager.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameStatus.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenarios/SessionFixture.h"
#include "scenarios/SettingsFaces.h"

namespace {

using game::DataStorage;
using game::components::GameStatus;
using game::components::MainMenuController;
using game::components::SoundBank;
using namespace settings_faces;

constexpr int LevelCount = 3;

class MainMenuResetScenarioTest : public scenarios::SessionFixture {
 protected:
  /// The menu on the store as it is (nothing saved for it), as the app starts: the objects
  /// that last a run (the game manager with the level it last loaded) start afresh.
  void OpenMenu() {
    if (auto* manager = game::components::GameManager::InstanceOrNull()) {
      platform::SceneObject::Destroy(manager->GetObject());
      session->Step();
    }
    app::LevelChoice choice = app::ChooseLevel("1", ROLLHOP_TEST_CATALOGUE);
    choice.number = 0;
    session->OpenMenu(choice, game::GameMode::Regular);
    session->Step();
  }
  platform::InputField& Field() { return *engine().FindObjectOfType<platform::InputField>(); }
  std::string Message() { return Menu().message->GetText(); }
  MainMenuController& Menu() { return *engine().FindObjectOfType<MainMenuController>(); }
  bool Asking() { return Menu().confirmPanel->ActiveInHierarchy(); }
  std::string Question() { return Menu().confirmText->GetText(); }
  /// Taps into the game and answers with the level that was loaded.
  int LoadedLevel() {
    session->StartLevel();
    return game::components::StateGraphManager::Instance().GetLevelIdx();
  }
  static std::optional<int> StoredLevel() { return platform::Store::Current().GetInt(std::string(DataStorage::LevelPref)); }
};

TEST_F(MainMenuResetScenarioTest, TheLevelFieldShowsTheLevelPlayLoads) {
  struct Case {
    std::optional<int> stored;
    const char* shown;
    int loads;  // 0: a random level after the tutorial, the game being passed
  };
  const Case cases[] = {
      {std::nullopt, "1", 1}, {0, "1", 1}, {-7, "1", 1}, {1, "1", 1}, {2, "2", 2},
      {LevelCount, "3", 3},   {LevelCount + 1, "4", 0},   {99999, "4", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    platform::Store::Current().DeleteAll();
    if (c.stored) DataStorage::SetLevel(*c.stored);
    OpenMenu();
    EXPECT_EQ(Field().GetText(), c.shown);
    EXPECT_EQ(Message(), c.loads ? "" : "All 3 levels passed: PLAY picks one at random");
    const int loaded = LoadedLevel();
    if (c.loads) {
      EXPECT_EQ(loaded, c.loads);
    } else {
      EXPECT_TRUE(loaded == 2 || loaded == 3) << loaded;
      EXPECT_TRUE(GameStatus::Instance().GamePassed);
    }
  }
}

TEST_F(MainMenuResetScenarioTest, StartFromHereAsksFirstThenWipesAndSaysWhatItSet) {
  DataStorage::SetLevel(3);
  DataStorage::SetSoundOn(false);
  DataStorage::SetMusicOn(false);
  OpenMenu();
  Field().SetText("2");
  Press("Reset Button");
  ASSERT_TRUE(Asking()) << "wiped without asking";
  EXPECT_EQ(Question(), "Start over from level 2?");
  EXPECT_EQ(StoredLevel(), 3) << "nothing is touched before the answer";

  Press("ResetNoButton");
  EXPECT_FALSE(Asking());
  EXPECT_EQ(StoredLevel(), 3);
  EXPECT_FALSE(DataStorage::IsSoundOn());
  // The back key answers no, and asks nothing else.
  Press("Reset Button");
  app::PressBack(engine(), session->Now(), 1280, 720);
  session->Step();
  EXPECT_FALSE(Asking());
  const std::vector<std::string> shown = session->ButtonsOnScreen();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "QuitNoButton"), 0) << "the quit question came up";
  EXPECT_EQ(StoredLevel(), 3);

  Press("Reset Button");
  Press("ResetYesButton");
  EXPECT_FALSE(Asking());
  EXPECT_EQ(StoredLevel(), 2);
  EXPECT_EQ(Message(), "Progress reset: PLAY starts level 2");
  // The settings are back to their defaults, and what plays and what the switches say follow.
  EXPECT_TRUE(DataStorage::IsSoundOn());
  EXPECT_TRUE(SoundBank::Instance().IsSoundOn());
  EXPECT_TRUE(SoundBank::Instance().IsMusicOn());
  for (const Switch& s : Switches) EXPECT_EQ(Face(engine(), s), FaceFor(s, Stored(s))) << s.button;
  Press("Settings Button");
  Press("SoundButton");
  EXPECT_FALSE(DataStorage::IsSoundOn()) << "the first press after the reset turns the sound off";
  EXPECT_EQ(Face(engine(), Switches[1]), "Sound off");
  EXPECT_EQ(LoadedLevel(), 2);
}

TEST_F(MainMenuResetScenarioTest, StartFromHereRefusesWhatIsNoLevelAndTellsAPassedGame) {
  struct Case {
    const char* typed;
    std::optional<int> stores;  // none: refused, the store untouched
    const char* says;
  };
  const Case cases[] = {
      {"0", std::nullopt, "Enter a level from 1 to 4"},
      {"5", std::nullopt, "Enter a level from 1 to 4"},
      {"", std::nullopt, "Enter a level from 1 to 4"},
      {"1", 1, "Progress reset: PLAY starts level 1"},
      {"3", 3, "Progress reset: PLAY starts level 3"},
      {"4", 4, "Progress reset: all 3 levels passed, PLAY picks one at random"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    platform::Store::Current().DeleteAll();
    DataStorage::SetLevel(2);
    OpenMenu();
    Field().SetText(c.typed);
    Press("Reset Button");
    EXPECT_EQ(Asking(), c.stores.has_value());
    if (Asking()) Press("ResetYesButton");
    EXPECT_EQ(StoredLevel(), c.stores.value_or(2));
    EXPECT_EQ(Message(), c.says);
  }
}

}  // namespace
