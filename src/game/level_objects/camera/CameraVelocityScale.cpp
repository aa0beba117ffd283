/*
 * Turns the hero's speed into a target lens size on each physics step and moves the virtual
 * camera's lens towards it at a fixed rate. Awake has to come first: it finds the camera and takes
 * its lens size as both the base and the first target. An instance that fails to register never
 * gets a camera, so FixedUpdate checks m_Registered before using it.
 */
#include "game/level_objects/camera/CameraVelocityScale.h"

#include "game/hero/HeroPhysics.h"
#include "game/progress/Singleton.h"
#include "game/utils/Maths.h"
#include "platform/core/Engine.h"

namespace game::components {

using utils::Maths;

void CameraVelocityScale::Describe(platform::Fields<CameraVelocityScale>& f) {
  f.Add("velocityRangeStart", &CameraVelocityScale::velocityRangeStart)
      .Add("velocityRangeEnd", &CameraVelocityScale::velocityRangeEnd)
      .Add("zoomRangeEnd", &CameraVelocityScale::zoomRangeEnd)
      .Add("zoomSpeed", &CameraVelocityScale::zoomSpeed);
}

CameraVelocityScale& CameraVelocityScale::Instance() { return Singleton<CameraVelocityScale>::Instance(); }

void CameraVelocityScale::Awake() {
  if (!Singleton<CameraVelocityScale>::Register(this, false)) return;
  m_Registered = true;
  m_VirtualCamera = GetObject().GetComponentInChildren<platform::VirtualCamera>(true);
  m_ZoomRangeStart = m_NextCameraScale = m_VirtualCamera->OrthographicSize();
}

bool CameraVelocityScale::ShouldScale(float current) const {
  return Maths::Abs(m_NextCameraScale - current) > CameraScaleTolerance;
}

void CameraVelocityScale::CalculateNextCameraScale() {
  platform::Vector2 v = HeroPhysics::Instance().Velocity();
  float m = Maths::Max(Maths::Abs(v.x), Maths::Abs(v.y));
  if (m < velocityRangeStart) {
    m_NextCameraScale = m_ZoomRangeStart;
    return;
  }
  // With velocityRangeEnd 20, speed 10 gives t = 0.5; from a base of 6 to a zoomRangeEnd of 10 the
  // target is then 8.
  float t = Maths::Clamp(m / velocityRangeEnd, 0, 1);
  // The lower bound is tested first: a zoomRangeEnd below the base never zooms in.
  m_NextCameraScale = Maths::Clamp(m_ZoomRangeStart + (zoomRangeEnd - m_ZoomRangeStart) * t, m_ZoomRangeStart, zoomRangeEnd);
}

void CameraVelocityScale::FixedUpdate() {
  if (!m_Registered || !m_Enable) return;
  CalculateNextCameraScale();
  float current = m_VirtualCamera->OrthographicSize();
  if (!ShouldScale(current)) return;
  // The step is not cut to the distance left. A step of up to twice CameraScaleTolerance cannot
  // jump over the band where scaling stops; a longer one could swing around the target.
  float s = current - m_NextCameraScale >= 0 ? 1.0f : -1.0f;
  m_VirtualCamera->SetOrthographicSize(current - zoomSpeed * platform::Engine::Current().FixedDeltaTime() * s);
}

}  // namespace game::components
