#include <gtest/gtest.h>

#include "game/presentation/ui/HudController.h"
#include "game/presentation/ui/InterfaceWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

using game::components::HudController;
using platform::SceneObject;

class HudControllerTest : public interface_test::InterfaceWorld {
 protected:
  HudController& MakeHud() {
    auto& hud = Make<HudController>("HUD");
    hud.levelName = &MakeText("Level Name");
    button = &SceneObject::Create("Tutorial Button");
    hud.tutorialButton = button;
    return hud;
  }

  SceneObject* button = nullptr;
};

TEST_F(HudControllerTest, TitleNamesTheWorldAndTheLevelCountedFromOne) {
  struct Case {
    int index;
    const char* name;
    const char* title;
  };
  auto& hud = Wake(MakeHud());
  // Every level is in the forest so far.
  for (const Case& c : {Case{0, "First Steps", "Forest 1: First Steps"}, Case{4, "Caves", "Forest 5: Caves"},
                        Case{11, "", "Forest 12: "}}) {
    SCOPED_TRACE(c.title);
    PlayLevel(c.index, "the catalogue's name, not shown");
    HudController::Instance().SetLevelName(c.name);
    EXPECT_EQ(hud.levelName->GetText(), c.title);
  }
}

TEST_F(HudControllerTest, TheTutorialButtonShowsForALevelWithATutorialAndIsOtherwiseLeftAlone) {
  struct Case {
    const char* name;
    bool hasTutorial;
    bool shownBefore;
    bool shownAfter;
  };
  for (const Case& c : {Case{"tutorial, hidden button", true, false, true}, Case{"no tutorial, hidden", false, false, false},
                        Case{"no tutorial, shown", false, true, true}}) {
    SCOPED_TRACE(c.name);
    PlayLevel(0, "Level", 0, false, c.hasTutorial ? &SceneObject::Create("Tutorial") : nullptr);
    auto& hud = MakeHud();
    button->SetActive(c.shownBefore);
    Wake(hud);
    EXPECT_EQ(&HudController::Instance(), &hud);
    EXPECT_EQ(button->ActiveSelf(), c.shownAfter);
  }
}

}  // namespace
