#include "platform/ui/UprightScreen.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace platform {

bool UprightScreen::ScreenIsUpright() {
  const float aspect = Camera::ScreenAspect();
  return aspect > 0 && aspect < 1;
}

void UprightScreen::Follow() {
  const bool upright = ScreenIsUpright();
  for (SceneObject* child : GetObject().ChildObjects())
    if (child->ActiveSelf() != upright) child->SetActive(upright);
}

}  // namespace platform
