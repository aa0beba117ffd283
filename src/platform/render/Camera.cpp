#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace platform {
namespace {

std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

float s_ScreenAspect = 0;

}  // namespace

Camera::Camera() { Cameras().push_back(this); }

void Camera::Awake() {
  if (s_ScreenAspect > 0) aspect = s_ScreenAspect;
}

void Camera::SetScreenAspect(float a) {
  s_ScreenAspect = a > 0 ? a : 0;
  if (s_ScreenAspect > 0)
    for (Camera* c : Cameras()) c->SetAspect(s_ScreenAspect);
}

float Camera::ScreenAspect() { return s_ScreenAspect; }
Camera::~Camera() { std::erase(Cameras(), this); }

void Camera::Describe(Fields<Camera>& f) {
  f.Add("orthographicSize", &Camera::orthographicSize)
      .Add("backgroundColor", &Camera::backgroundColor)
      .Add("aspect", &Camera::aspect)
      .Add("designAspect", &Camera::designAspect)
      .Add("volumeTrigger", &Camera::volumeTrigger);
}

Camera* Camera::Main() {
  for (Camera* c : Cameras())
    if (c->IsActiveAndEnabled() && c->GetObject().GetScene().GetKind() != Scene::Kind::Staging) return c;
  return nullptr;
}

}  // namespace platform
