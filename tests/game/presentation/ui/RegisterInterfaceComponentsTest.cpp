#include <gtest/gtest.h>

#include "game/presentation/ui/HudController.h"
#include "game/presentation/ui/InterfaceWorld.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/presentation/ui/LevelIntroController.h"
#include "game/presentation/ui/MainMenuController.h"
#include "game/presentation/ui/RatePanelController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

using namespace game::components;
using platform::SceneObject;

class RegisterInterfaceComponentsTest : public interface_test::InterfaceWorld {};

// Scenes name the screens and their fields; a field read under another name would be lost.
TEST_F(RegisterInterfaceComponentsTest, ScreensLoadByNameWithEveryField) {
  PlayLevel(1, "Slopes", 24);
  Load(R"({"objects": [{"name": "UI", "children": [
    {"name": "T1", "components": [{"type": "Text"}]}, {"name": "T2", "components": [{"type": "Text"}]},
    {"name": "T3", "components": [{"type": "Text"}]}, {"name": "T4", "components": [{"type": "Text"}]},
    {"name": "T5", "components": [{"type": "Text"}]},
    {"name": "G1"}, {"name": "G2"}, {"name": "G3"}, {"name": "G4"}, {"name": "G5"}, {"name": "G6"},
    {"name": "HUD", "components": [{"type": "HudController", "levelName": "UI/T1", "tutorialButton": "UI/G1"}]},
    {"name": "Intro", "components": [{"type": "LevelIntroController", "levelName": "UI/T2"}]},
    {"name": "End", "components": [{"type": "LevelEndController", "time": "UI/T1", "bestTime": "UI/T2",
      "deaths": "UI/T3", "levelText": "UI/T4", "scoreText": "UI/T5", "lerpSeconds": 2.5}]},
    {"name": "Rate", "components": [{"type": "RatePanelController", "bFrom": 1, "aFrom": 2, "sFrom": 3,
      "sPlusFrom": 4, "sPlusPlusFrom": 5, "cRateObject": "UI/G1", "bRateObject": "UI/G2", "aRateObject": "UI/G3",
      "sRateObject": "UI/G4", "sPlusRateObject": "UI/G5", "sPlusPlusRateObject": "UI/G6"}]},
    {"name": "Menu", "components": [{"type": "MainMenuController", "message": "UI/T3"}]}
  ]}]})");
  auto text = [&](const char* n) { return engine().FindObject(std::string("UI/") + n)->GetComponent<platform::Text>(); };
  auto object = [&](const char* n) { return engine().FindObject(std::string("UI/") + n); };

  auto& hud = HudController::Instance();
  EXPECT_EQ(hud.levelName.Get(), text("T1"));
  EXPECT_EQ(hud.tutorialButton.Get(), object("G1"));
  EXPECT_EQ(LevelIntroController::Instance().levelName.Get(), text("T2"));

  auto& end = LevelEndController::Instance();
  EXPECT_EQ(end.time.Get(), text("T1"));
  EXPECT_EQ(end.bestTime.Get(), text("T2"));
  EXPECT_EQ(end.deaths.Get(), text("T3"));
  EXPECT_EQ(end.levelText.Get(), text("T4"));
  EXPECT_EQ(end.scoreText.Get(), text("T5"));
  EXPECT_EQ(end.lerpSeconds, 2.5f);

  auto& rate = RatePanelController::Instance();
  EXPECT_EQ((std::vector<int>{rate.bFrom, rate.aFrom, rate.sFrom, rate.sPlusFrom, rate.sPlusPlusFrom}),
            (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ((std::vector<SceneObject*>{rate.cRateObject.Get(), rate.bRateObject.Get(), rate.aRateObject.Get(),
                                       rate.sRateObject.Get(), rate.sPlusRateObject.Get(), rate.sPlusPlusRateObject.Get()}),
            (std::vector<SceneObject*>{object("G1"), object("G2"), object("G3"), object("G4"), object("G5"), object("G6")}));

  EXPECT_EQ(object("Menu")->GetComponent<MainMenuController>()->message.Get(), text("T3"));
  EXPECT_TRUE(log.Messages(platform::LogLevel::Exception).empty());
}

}  // namespace
