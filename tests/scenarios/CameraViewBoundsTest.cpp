// The view the camera shows stays inside the level's outline on every screen shape, the
// narrow ones that keep the design width included.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "LevelSceneWorld.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/camera/CameraFollow.h"
#include "game/level_objects/camera/CameraVelocityScale.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"

namespace {

using namespace game::components;
using level_scene::Json;
using level_scene::Layer;
using platform::Vector2;

class CameraViewBoundsTest : public level_scene::LevelSceneWorld {
 protected:
  ~CameraViewBoundsTest() override { platform::Camera::SetScreenAspect(0); }

  // A 80 × 40 level bounded by its outline: room for the view of any shape to be held inside.
  void Build() {
    level_scene::MapWriter m{80, 40};
    Layer layer{"Regular"};
    layer.objects = {m.Rect("Block", 0, 0, 80, 1), m.Point("HeroStart", 2, 1), m.Rect("LevelEnd", 76, 1, 2, 3)};
    layer.objects.push_back({{"id", 900}, {"type", "LevelBounds"}, {"name", ""}, {"x", 0}, {"y", 0}, {"rotation", 0},
                             {"visible", true}, {"width", 0}, {"height", 0},
                             {"polygon", Json::array({{{"x", 0}, {"y", 0}}, {{"x", 2560}, {"y", 0}},
                                                      {{"x", 2560}, {"y", 1280}}, {{"x", 0}, {"y", 1280}}})}});
    WriteMap("framed", m.Map({layer}));
    levels->levels = {Entry("framed")};
    levels->BuildLevel(1);
    HeroPhysics::Instance().Enable(false);
    CameraFollow::Instance().TurnLevelBounds();
    CameraFollow::Instance().StartFollow();
  }
  // The view follows a marker put where the hero could be: held there, unlike the hero.
  void FollowMarkerAt(Vector2 at) {
    if (!marker) {
      marker = &platform::SceneObject::Create("Marker");
      engine().FindObjectOfType<platform::VirtualCamera>()->SetFollow(marker);
    }
    marker->GetTransform().SetPosition({at.x, at.y, 0});
  }

  platform::SceneObject* marker = nullptr;
};

TEST_F(CameraViewBoundsTest, TheViewShownStaysInsideTheLevelAtEveryScreenShape) {
  struct Shape {
    const char* what;
    float aspect;
  };
  const Shape shapes[] = {{"4:3", 4.0f / 3}, {"16:10", 1.6f}, {"16:9", 16.0f / 9}, {"19.5:9", 19.5f / 9}, {"21:9", 21.0f / 9}};
  const Vector2 corners[] = {{1, 1}, {79, 39}, {1, 39}, {79, 1}};
  for (const Shape& s : shapes) {
    // As a window of that shape has it from its first frame on.
    platform::Camera::SetScreenAspect(s.aspect);
    Build();
    auto* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (Vector2 corner : corners) {
      SCOPED_TRACE(fmt::format("{} with the view's target at ({}, {})", s.what, corner.x, corner.y));
      FollowMarkerAt(corner);
      StepSeconds(3);  // the view has caught up and the opening zoom is over
      Vector2 c = camera->GetTransform().Position(), h = camera->HalfExtents();
      EXPECT_NEAR(camera->Aspect(), s.aspect, 1e-4);
      EXPECT_GE(c.x - h.x, -1e-3);
      EXPECT_LE(c.x + h.x, 80 + 1e-3);
      EXPECT_GE(c.y - h.y, -1e-3);
      EXPECT_LE(c.y + h.y, 40 + 1e-3);
    }
    LoadLevelScene();
    marker = nullptr;
  }
}

}  // namespace
