#include <gtest/gtest.h>

#include <string>

#include "game/presentation/ui/InterfaceWorld.h"
#include "game/presentation/ui/MainMenuController.h"
#include "game/progress/DataStorage.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace {

using game::components::MainMenuController;
using platform::SceneObject;
using platform::Store;

// Without a question panel a reset wipes at once (the scene's menu asks first).
// A catalogue of three levels: 1 to 4 can be typed in, 4 being a passed game.
class MainMenuControllerTest : public interface_test::InterfaceWorld {
 protected:
  MainMenuControllerTest() { levels->levels.resize(3); }

  MainMenuController& Menu() {
    auto& menu = Make<MainMenuController>("Main Menu");
    auto& holder = SceneObject::Create("Reset", &menu.GetObject());
    field = &SceneObject::Create("Level Field", &holder).AddComponent<platform::InputField>();
    menu.message = &MakeText("Message");
    return Wake(menu);
  }

  platform::InputField* field = nullptr;
};

// The level the game will load: a stored level past the catalogue is a passed game.
TEST_F(MainMenuControllerTest, TheFieldStartsAtTheSavedLevel) {
  for (int saved : {0, 2, 7}) {
    SCOPED_TRACE(saved);
    Store::Current().DeleteAll();
    if (saved) game::DataStorage::SetLevel(saved);
    Menu();
    engine().Step();
    EXPECT_EQ(field->GetText(), saved == 0 ? "1" : saved == 2 ? "2" : "4");
  }
}

TEST_F(MainMenuControllerTest, ResetClearsTheStoreOnlyForALevelTheGameCanStartFrom) {
  struct Case {
    const char* typed;
    int accepted;  // 0: refused
  };
  const Case cases[] = {
      {"1", 1}, {"3", 3}, {"4", 4}, {"02", 2},
      {"", 0}, {"0", 0}, {"5", 0}, {"-1", 0}, {"+2", 0}, {" 2", 0}, {"2 ", 0}, {"2x", 0}, {"x2", 0},
      {"2.0", 0}, {"1e1", 0}, {"level", 0}, {"2147483648", 0}, {"99999999999999999999", 0}, {"٣", 0},
  };
  auto& menu = Menu();
  engine().Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    Store& store = Store::Current();
    store.DeleteAll();
    game::DataStorage::SetLevel(2);
    store.SetInt("SoundOn", 0);
    store.SetString("Name", "kept unless reset");
    menu.message->SetText("from before");
    field->SetText(c.typed);
    menu.OnReset();
    if (c.accepted) {
      EXPECT_EQ(store.GetInt("Level"), c.accepted);
      EXPECT_FALSE(store.HasKey("SoundOn"));
      EXPECT_FALSE(store.HasKey("Name"));
      EXPECT_EQ(menu.message->GetText(), c.accepted == 4 ? "Progress reset: all 3 levels passed, PLAY picks one at random"
                                                         : "Progress reset: PLAY starts level " + std::to_string(c.accepted));
    } else {
      EXPECT_EQ(store.GetInt("Level"), 2);
      EXPECT_EQ(store.GetInt("SoundOn"), 0);
      EXPECT_EQ(store.GetString("Name"), "kept unless reset");
      EXPECT_EQ(menu.message->GetText(), "Enter a level from 1 to 4");
    }
  }
}

TEST_F(MainMenuControllerTest, ARefusedLevelNeedsNoMessageText) {
  auto& menu = Menu();
  menu.message = nullptr;
  field->SetText("9");
  menu.OnReset();
  EXPECT_EQ(Store::Current().GetInt("Level"), std::nullopt);
  EXPECT_TRUE(log.Messages(platform::LogLevel::Exception).empty());
}

}  // namespace
