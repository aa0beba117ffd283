#pragma once
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/camera/CameraFollow.h"
#include "game/level_objects/camera/CameraVelocityScale.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraConfiner2D.h"
#include "platform/render/CameraRigDriver.h"
#include "platform/render/VirtualCamera.h"
#include "support/EngineFixture.h"

namespace camera_test {

using namespace platform;
using namespace game::components;

/// The camera rig as the camera template lays it out (the real camera with its driver, the
/// follow and zoom components on the root, the virtual camera in a child), and a hero whose
/// velocity the test sets: a kinematic body nothing pushes.
class CameraWorld : public testing_support::EngineFixture {
 protected:
  CameraWorld() {
    Physics2D::SetGravity({0, 0});
    auto& heroObject = SceneObject::Create("Hero");
    heroObject.SetTag("Hero");
    heroObject.GetTransform().SetPosition({3, 4, 0});
    heroBody = &heroObject.AddComponent<Rigidbody2D>();
    heroBody->bodyType = RigidbodyType2D::Kinematic;
    heroObject.AddComponent<CircleCollider2D>().SetRadius(0.4f);
    heroObject.AddComponent<HeroPhysics>().SetEnabled(false);  // its own push stays out of the way
    hero = &heroObject;
  }
  ~CameraWorld() override { Physics2D::SetGravity({0, -9.81f}); }

  /// The rig, woken once complete, with the virtual camera's lens at `lens`.
  void MakeRig(float lens, bool driverOn = false) {
    auto& root = SceneObject::Create("Main Camera");
    root.SetActive(false);
    root.GetTransform().SetPosition({0, 0, -10});
    camera = &root.AddComponent<Camera>();
    camera->SetAspect(2);
    driver = &root.AddComponent<CameraRigDriver>();
    driver->SetEnabled(driverOn);
    follow = &root.AddComponent<CameraFollow>();
    zoom = &root.AddComponent<CameraVelocityScale>();
    auto& child = SceneObject::Create("Virtual Camera", &root);
    vcam = &child.AddComponent<VirtualCamera>();
    vcam->SetOrthographicSize(lens);
    child.AddComponent<CameraConfiner2D>();
    root.SetActive(true);
    rig = &root;
  }
  void SetHeroVelocity(Vector2 v) { heroBody->SetVelocity(v); }

  SceneObject* hero = nullptr;
  Rigidbody2D* heroBody = nullptr;
  SceneObject* rig = nullptr;
  Camera* camera = nullptr;
  CameraRigDriver* driver = nullptr;
  CameraFollow* follow = nullptr;
  CameraVelocityScale* zoom = nullptr;
  VirtualCamera* vcam = nullptr;
};

}  // namespace camera_test
