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

}  // namespace

Camera::Camera() { Cameras().push_back(this); }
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
