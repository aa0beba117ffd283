// The settings switches of the menu and of the pause panel, pressed as a player presses them:
// what each switch's face says and what the store holds agree after every press.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/FlowSession.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/DataStorage.h"
#include "scenarios/SessionFixture.h"
#include "scenarios/SettingsFaces.h"

namespace {

using game::DataStorage;
using namespace settings_faces;

class SettingsSwitchScenarioTest : public scenarios::SessionFixture {
 protected:
  void OpenMenu() {
    session->OpenMenu(app::ChooseLevel("2", ROLLHOP_TEST_CATALOGUE), game::GameMode::Regular);
    session->Step();
  }

  /// Two presses of each switch in this one visit of the panel: each flips the store, and the
  /// face says what the store holds.
  void PressEachTwice(const char* where) {
    for (const Switch& s : Switches) {
      SCOPED_TRACE(std::string(where) + ": " + s.button);
      const bool before = Stored(s);
      EXPECT_EQ(Face(engine(), s), FaceFor(s, before)) << "before any press";
      for (int press = 1; press <= 2; ++press) {
        Press(s.button);
        EXPECT_EQ(Stored(s), press == 1 ? !before : before) << "press " << press;
        EXPECT_EQ(Face(engine(), s), FaceFor(s, Stored(s))) << "press " << press;
      }
    }
  }
};

TEST_F(SettingsSwitchScenarioTest, TwoPressesInTheMenuLeaveFaceAndStoreAgreed) {
  OpenMenu();
  Press("Settings Button");
  PressEachTwice("menu");
  // And once more, ending on the other side: the faces still say what the store holds.
  for (const Switch& s : Switches) Press(s.button);
  for (const Switch& s : Switches) EXPECT_EQ(Face(engine(), s), FaceFor(s, Stored(s))) << s.button;
  EXPECT_EQ(game::components::SoundBank::Instance().IsSoundOn(), DataStorage::IsSoundOn());
  EXPECT_EQ(game::components::SoundBank::Instance().IsMusicOn(), DataStorage::IsMusicOn());
}

TEST_F(SettingsSwitchScenarioTest, TwoPressesInOnePauseLeaveFaceAndStoreAgreed) {
  OpenMenu();
  session->StartLevel();
  Press("PauseButton");
  ASSERT_EQ(session->State(), "Pause");
  PressEachTwice("pause");
  // The next pause, in a level built afresh, reads the same store.
  Press("GraphicsButton");
  Press("RestartButton");
  ASSERT_TRUE(session->StepUntil([&] { return session->State() == "Play"; }, 30)) << session->State();
  Press("PauseButton");
  for (const Switch& s : Switches) EXPECT_EQ(Face(engine(), s), FaceFor(s, Stored(s))) << s.button;
  EXPECT_TRUE(DataStorage::IsHighQuality());
}

}  // namespace
