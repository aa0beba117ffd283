#include "platform/render/VirtualCamera.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraConfiner2D.h"

namespace platform {
namespace {

float Damped(float from, float to, float damping, float dt) {
  if (damping <= 0) return to;
  // Exponential: n frames of dt close the same share as one of n × dt.
  return to + (from - to) * std::exp(-VirtualCamera::DampingRate * dt / damping);
}

}  // namespace

void VirtualCamera::Describe(Fields<VirtualCamera>& f) {
  f.Add("follow", &VirtualCamera::follow)
      .Add("orthographicSize", &VirtualCamera::orthographicSize)
      .Add("damping", &VirtualCamera::damping)
      .Add("offset", &VirtualCamera::offset)
      .Add("priority", &VirtualCamera::priority);
}

void VirtualCamera::Awake() { m_Position = GetTransform().Position(); }

CameraState VirtualCamera::State() const {
  return {m_Position, orthographicSize > MinOrthographicSize ? orthographicSize : MinOrthographicSize};
}

bool VirtualCamera::TargetPosition(Vector2& out) const {
  SceneObject* target = follow.Get();
  if (!target) return false;
  auto* body = target->GetComponent<Rigidbody2D>();
  bool smooth = body && body->interpolation == RigidbodyInterpolation2D::Interpolate && body->IsSimulated();
  out = (smooth ? body->InterpolatedPosition() : Vector2(target->GetTransform().Position())) + offset;
  return true;
}

Vector2 VirtualCamera::Confined(Vector2 center) const {
  auto* confiner = GetObject().GetComponent<CameraConfiner2D>();
  if (!confiner) return center;
  return confiner->Confine(center, Camera::ShownHalfExtents(State().orthographicSize, m_Aspect, m_DesignAspect));
}

void VirtualCamera::UpdateState(float dt, float aspect, float designAspect) {
  if (aspect > 0) m_Aspect = aspect;
  m_DesignAspect = designAspect;
  Vector2 target;
  if (TargetPosition(target)) {
    if (m_Tracked == follow) {
      m_Position = {Damped(m_Position.x, target.x, damping.x, dt), Damped(m_Position.y, target.y, damping.y, dt)};
    } else {
      m_Position = target;
      m_Tracked = follow;
    }
  } else {
    m_Tracked = nullptr;
  }
  m_Position = Confined(m_Position);
}

void VirtualCamera::SnapToTarget() {
  Vector2 target;
  if (TargetPosition(target)) {
    m_Position = target;
    m_Tracked = follow;
  }
  m_Position = Confined(m_Position);
}

}  // namespace platform
