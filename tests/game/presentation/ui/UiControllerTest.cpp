#include <gtest/gtest.h>

#include "game/presentation/ui/UiController.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutElement.h"
#include "support/EngineFixture.h"

namespace {

using game::components::UiController;
using platform::SceneObject;

class UiControllerTest : public testing_support::EngineFixture {
 protected:
  // An interface root, inactive so that the controller wakes when the test says.
  UiControllerTest() : root(SceneObject::Create("Interface")) {
    root.SetActive(false);
    canvas = &root.AddComponent<platform::Canvas>();
  }
  UiController& Wake() {
    auto& ui = root.AddComponent<UiController>();
    root.SetActive(true);
    return ui;
  }

  SceneObject& root;
  platform::Canvas* canvas;
};

TEST_F(UiControllerTest, WithoutACameraTheCanvasKeepsItsOwnAndPanelsAreStillFound) {
  auto& holder = SceneObject::Create("Own", &root);
  auto& own = holder.AddComponent<platform::Camera>();
  holder.SetActive(false);  // an inactive camera is not the scene's camera
  canvas->SetWorldCamera(&own);
  auto& first = SceneObject::Create("Panels", &root);
  first.AddComponent<platform::LayoutElement>();
  SceneObject::Create("Later", &root).AddComponent<platform::LayoutElement>();
  auto& ui = Wake();
  EXPECT_EQ(&UiController::Instance(), &ui);
  EXPECT_EQ(canvas->WorldCamera(), &own);
  EXPECT_EQ(ui.Panels(), &first) << "the first layout element in child order";
}

TEST_F(UiControllerTest, TheScenesCameraAtWakeThenTheLevelsCamera) {
  auto& scene = SceneObject::Create("Main Camera").AddComponent<platform::Camera>();
  root.AddComponent<platform::LayoutElement>();
  auto& ui = Wake();
  EXPECT_EQ(canvas->WorldCamera(), &scene);
  EXPECT_EQ(ui.Panels(), &root) << "the controller's own object counts";
  auto& level = SceneObject::Create("Level Camera").AddComponent<platform::Camera>();
  ui.SetLevelCamera(level);
  EXPECT_EQ(canvas->WorldCamera(), &level);
}

}  // namespace
