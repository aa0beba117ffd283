/*
 * Connects the camera components found in Awake to the hero and to the level's bounds. It is
 * reached through a singleton, and the other methods rely on the references that Awake fills.
 */
#include "game/level_objects/camera/CameraFollow.h"

#include "game/hero/HeroPhysics.h"
#include "game/progress/Singleton.h"
#include "game/utils/Tag.h"
#include "platform/core/Engine.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/CameraConfiner2D.h"

namespace game::components {

CameraFollow& CameraFollow::Instance() { return Singleton<CameraFollow>::Instance(); }

void CameraFollow::Awake() {
  // An instance that is not accepted as the singleton stops here, with its references left empty
  // and the driver untouched.
  if (!Singleton<CameraFollow>::Register(this, false)) return;
  m_Camera = GetObject().GetComponent<platform::Camera>();
  m_RigDriver = GetObject().GetComponent<platform::CameraRigDriver>();
  m_VirtualCamera = GetObject().GetComponentInChildren<platform::VirtualCamera>(true);
  m_RigDriver->SetEnabled(true);
}

void CameraFollow::StartFollow() {
  // Needs a HeroPhysics instance to exist already, since its object is used at once.
  platform::SceneObject& hero = HeroPhysics::Instance().GetObject();
  m_VirtualCamera->SetFollow(&hero);
  m_Camera->SetVolumeTrigger(&hero);
}

void CameraFollow::StopFollow() {
  m_VirtualCamera->SetFollow(nullptr);
  m_RigDriver->SetEnabled(false);
  m_Camera->SetVolumeTrigger(nullptr);
}

void CameraFollow::TurnLevelBounds() {
  platform::SceneObject* bounds = platform::Engine::Current().FindWithTag(ToString(Tag::LevelBounds));
  if (!bounds) return;
  auto* shape = bounds->GetComponent<platform::PolygonCollider2D>();
  if (!shape) return;
  platform::SceneObject& rig = m_VirtualCamera->GetObject();
  auto* confiner = rig.GetComponent<platform::CameraConfiner2D>();
  // The confiner sits on the virtual camera's object and is reused when present, so calling this
  // again changes the shape without adding a second one.
  if (!confiner) confiner = &rig.AddComponent<platform::CameraConfiner2D>();
  confiner->SetBoundingShape(shape);
}

}  // namespace game::components
