#include <gtest/gtest.h>

#include "game/presentation/ui/InterfaceWorld.h"
#include "game/presentation/ui/TutorialController.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/GraphVariables.h"

namespace {

using game::components::TutorialController;
using platform::Ref;
using platform::SceneObject;

class TutorialControllerTest : public interface_test::InterfaceWorld {};

// Overlays come from templates copied in with the level, as the level manager does.
TEST_F(TutorialControllerTest, ACopiedOverlayHandsItsCloseButtonToTheGraphAndStartsHidden) {
  platform::Templates::Define("tutorial", R"({"name": "Tutorial", "components": [
      {"type": "TutorialController", "closeButton": "Tutorial/Panel/Close"}],
    "children": [{"name": "Panel", "children": [{"name": "Close"}]}]})");
  auto& panels = SceneObject::Create("Panels");
  SceneObject& overlay = platform::Templates::Instantiate("tutorial", &panels);
  auto& controller = *overlay.GetComponent<TutorialController>();
  EXPECT_EQ(&TutorialController::Instance(), &controller);
  EXPECT_FALSE(overlay.ActiveSelf());
  auto& scene = platform::GraphVariables::ActiveScene();
  ASSERT_TRUE(scene.IsDefined("CloseTutorialButton"));
  EXPECT_EQ(scene.Get<Ref<SceneObject>>("CloseTutorialButton").Get(),
            &overlay.GetTransform().GetChild(0).GetChild(0).GetObject());
}

}  // namespace
