/*
 * Checks how the camera rig follows the hero, lets go of it and keeps its view inside the level.
 * CameraFollow points the virtual camera and the volume trigger at the hero and switches the
 * driver, which carries the virtual camera's result over to the real camera on each engine step.
 * Every change therefore shows only after a step.
 */
#include <gtest/gtest.h>

#include "CameraTestWorld.h"
#include "platform/physics/PolygonCollider2D.h"

namespace {

using namespace camera_test;

class CameraFollowTest : public CameraWorld {};

TEST_F(CameraFollowTest, FollowsTheHeroUntilStoppedAndThenHoldsTheView) {
  MakeRig(5);
  EXPECT_EQ(&CameraFollow::Instance(), follow);
  EXPECT_TRUE(driver->Enabled());  // switched on at creation
  follow->StartFollow();
  EXPECT_EQ(vcam->Follow(), hero);
  EXPECT_EQ(camera->VolumeTrigger(), hero);
  engine().Step();
  EXPECT_EQ(rig->GetTransform().Position(), Vector3(3, 4, -10));

  // With the driver off, neither the hero's move to x 40 nor the new lens of 9 may reach the real
  // camera, which keeps its position and its size of 5.
  follow->StopFollow();
  EXPECT_EQ(vcam->Follow(), nullptr);
  EXPECT_FALSE(driver->Enabled());
  EXPECT_EQ(camera->VolumeTrigger(), nullptr);
  hero->GetTransform().SetPosition({40, 0, 0});
  vcam->SetOrthographicSize(9);
  engine().Step();
  EXPECT_EQ(rig->GetTransform().Position(), Vector3(3, 4, -10));
  EXPECT_EQ(camera->OrthographicSize(), 5);
}

TEST_F(CameraFollowTest, TheLevelBoundsConfineTheViewAndTheirAbsenceIsNoError) {
  MakeRig(5);
  follow->StartFollow();
  follow->TurnLevelBounds();  // nothing tagged LevelBounds
  EXPECT_EQ(vcam->GetObject().GetComponent<CameraConfiner2D>()->BoundingShape(), nullptr);
  hero->GetTransform().SetPosition({-100, 0, 0});
  engine().Step();
  EXPECT_EQ(rig->GetTransform().Position(), Vector3(-100, 0, -10));
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
  EXPECT_FALSE(log.Contains(LogLevel::Exception, ""));

  auto& bounds = SceneObject::Create("Bounds");
  bounds.SetTag("LevelBounds");
  auto& shape = bounds.AddComponent<PolygonCollider2D>();
  shape.SetIsTrigger(true);
  shape.SetPoints({{0, 0}, {60, 0}, {60, 30}, {0, 30}});
  // The bounds are looked up by tag at the moment of this call, so it has to be repeated once the
  // tagged object exists. The hero still stands at x -100, far outside, which pushes the view into
  // the lower left corner.
  follow->TurnLevelBounds();
  EXPECT_EQ(vcam->GetObject().GetComponent<CameraConfiner2D>()->BoundingShape(), &shape);
  engine().Step();
  // The view is 20 × 10 (lens 5, aspect 2): its centre stays 10 and 5 inside the edges.
  Vector3 p = rig->GetTransform().Position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 5, 1e-4);
}

}  // namespace
