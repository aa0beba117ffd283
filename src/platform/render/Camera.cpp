#include "platform/render/Camera.h"

#include "platform/core/Engine.h"

namespace platform {

void Camera::Describe(Fields<Camera>& f) {
  f.Add("orthographicSize", &Camera::orthographicSize)
      .Add("backgroundColor", &Camera::backgroundColor)
      .Add("aspect", &Camera::aspect)
      .Add("designAspect", &Camera::designAspect)
      .Add("volumeTrigger", &Camera::volumeTrigger);
}

Camera* Camera::Main() { return Engine::Current().FindObjectOfType<Camera>(); }

}  // namespace platform
