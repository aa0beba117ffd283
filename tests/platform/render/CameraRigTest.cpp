#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraConfiner2D.h"
#include "platform/render/CameraRigDriver.h"
#include "platform/render/VirtualCamera.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

void ExpectNear(Vector2 got, Vector2 expected) {
  EXPECT_NEAR(got.x, expected.x, 1e-4);
  EXPECT_NEAR(got.y, expected.y, 1e-4);
}

// A real camera with its driver, a virtual camera in a child, and a target to follow.
class CameraRigTest : public testing_support::EngineFixture {
 protected:
  CameraRigTest()
      : rig(SceneObject::Create("Main Camera")),
        camera(rig.AddComponent<Camera>()),
        virtualObject(SceneObject::Create("Virtual Camera", &rig)),
        vcam(virtualObject.AddComponent<VirtualCamera>()),
        target(SceneObject::Create("Target")) {
    rig.GetTransform().SetPosition({0, 0, -10});
    camera.SetAspect(2);
    vcam.SetOrthographicSize(5);
  }
  ~CameraRigTest() override { Physics2D::SetGravity({0, -9.81f}); }

  Vector2 View() const { return rig.GetTransform().Position(); }
  static VirtualCamera& Vcam(const char* name, SceneObject& follow, Vector2 damping) {
    auto& v = SceneObject::Create(name).AddComponent<VirtualCamera>();
    v.SetFollow(&follow);
    v.damping = damping;
    return v;
  }

  SceneObject& rig;
  Camera& camera;
  SceneObject& virtualObject;
  VirtualCamera& vcam;
  SceneObject& target;
};

TEST_F(CameraRigTest, DampingClosesTheGapExponentiallyWhateverTheFrameRate) {
  const Vector2 damping{0.5f, 0.25f};
  const Vector2 gap{10, -4};
  Vector2 reference;
  for (int fps : {30, 60, 144, 240}) {
    SCOPED_TRACE(fps);
    auto& v = Vcam("Rate", target, damping);
    target.GetTransform().SetPosition({0, 0, 0});
    v.UpdateState(1.0f / fps, 2);  // takes up the target at once
    EXPECT_EQ(v.State().position, Vector2(0, 0));
    target.GetTransform().SetPosition(gap);
    for (int i = 0; i < fps / 2; ++i) v.UpdateState(1.0f / fps, 2);  // half a second
    Vector2 p = v.State().position;
    // After `damping` seconds about 95 % of the gap is closed (x); after twice that, 99.75 % (y).
    EXPECT_NEAR(p.x, gap.x * (1 - std::exp(-3.0f)), 1e-3);
    EXPECT_NEAR(p.y, gap.y * (1 - std::exp(-6.0f)), 1e-3);
    if (fps == 30) reference = p;
    EXPECT_NEAR(p.x, reference.x, 1e-3);
    EXPECT_NEAR(p.y, reference.y, 1e-3);
    for (int i = 0; i < fps * 5; ++i) v.UpdateState(1.0f / fps, 2);
    EXPECT_NEAR(v.State().position.x, gap.x, 1e-4);
    EXPECT_NEAR(v.State().position.y, gap.y, 1e-4);
  }
  // No damping: locked to the target, offset included.
  auto& locked = Vcam("Locked", target, {0, 0});
  locked.offset = {1, 2};
  locked.UpdateState(0.02f, 2);
  target.GetTransform().SetPosition({3, 3, 0});
  locked.UpdateState(0.02f, 2);
  EXPECT_EQ(locked.State().position, Vector2(4, 5));
}

TEST_F(CameraRigTest, TheConfinerKeepsTheViewInsideTheShapeAsPlacedAndNothingWithoutOne) {
  auto& confiner = virtualObject.AddComponent<CameraConfiner2D>();
  vcam.SetFollow(&target);
  target.GetTransform().SetPosition({-50, 50, 0});
  vcam.UpdateState(0.02f, 2);
  EXPECT_EQ(vcam.State().position, Vector2(-50, 50));  // no shape: nothing confined
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));

  // A 40 × 20 box placed with its corner at (100, 0); the view is 20 × 10.
  auto& bounds = SceneObject::Create("Bounds");
  bounds.GetTransform().SetPosition({100, 0, 0});
  auto& shape = bounds.AddComponent<PolygonCollider2D>();
  shape.SetIsTrigger(true);
  shape.SetPoints({{0, 0}, {40, 0}, {40, 20}, {0, 20}});
  confiner.SetBoundingShape(&shape);
  vcam.UpdateState(0.02f, 2);
  ExpectNear(vcam.State().position, {110, 15});
  // The lens and the aspect give the view's size.
  vcam.SetOrthographicSize(2);
  vcam.UpdateState(0.02f, 1);
  ExpectNear(vcam.State().position, {102, 18});
  confiner.SetEnabled(false);
  vcam.UpdateState(0.02f, 1);
  EXPECT_EQ(vcam.State().position, Vector2(-50, 50));
}

TEST_F(CameraRigTest, TheDriverShowsTheLiveVirtualCameraAndFreezesWhileOff) {
  rig.AddComponent<CameraRigDriver>();
  vcam.SetFollow(&target);
  vcam.damping = {1, 1};
  target.GetTransform().SetPosition({30, 7, 0});
  engine().Step();
  // The first update puts the view on the target: no glide from where the rig stood.
  EXPECT_EQ(rig.GetTransform().Position(), Vector3(30, 7, -10));
  EXPECT_EQ(camera.OrthographicSize(), 5);

  // A higher priority takes over; on a tie the first found keeps the view.
  auto& other = SceneObject::Create("Other Target");
  other.GetTransform().SetPosition({-5, -5, 0});
  auto& second = Vcam("Second", other, {0, 0});
  second.SetOrthographicSize(9);
  engine().Step();
  EXPECT_EQ(View(), Vector2(30, 7));
  second.SetPriority(11);
  engine().Step();
  EXPECT_EQ(View(), Vector2(-5, -5));
  EXPECT_EQ(camera.OrthographicSize(), 9);
  second.SetEnabled(false);

  // Off: the view stays while the virtual camera's lens and target go on changing.
  target.GetTransform().SetPosition({60, 7, 0});
  engine().Step();
  Vector3 frozen = rig.GetTransform().Position();
  float lens = camera.OrthographicSize();
  rig.GetComponent<CameraRigDriver>()->SetEnabled(false);
  vcam.SetOrthographicSize(8);
  target.GetTransform().SetPosition({90, 0, 0});
  StepSeconds(0.5);
  EXPECT_EQ(rig.GetTransform().Position(), frozen);
  EXPECT_EQ(camera.OrthographicSize(), lens);
  // On again: straight onto the target.
  rig.GetComponent<CameraRigDriver>()->SetEnabled(true);
  engine().Step();
  EXPECT_EQ(rig.GetTransform().Position(), Vector3(90, 0, -10));
  EXPECT_EQ(camera.OrthographicSize(), 8);
}

TEST_F(CameraRigTest, AnInterpolatingBodyIsFollowedAtItsBlendedPose) {
  Physics2D::SetGravity({0, 0});
  target.AddComponent<CircleCollider2D>();
  auto& body = target.AddComponent<Rigidbody2D>();
  body.interpolation = RigidbodyInterpolation2D::Interpolate;
  rig.AddComponent<CameraRigDriver>();
  vcam.SetFollow(&target);
  engine().Step(0.02);
  body.SetVelocity({10, 0});
  for (int i = 0; i < 20; ++i) {
    engine().Step(1.0 / 144);
    EXPECT_NEAR(View().x, body.InterpolatedPosition().x, 1e-5);
  }
  EXPECT_NE(body.InterpolatedPosition().x, target.GetTransform().Position().x);
}

}  // namespace
