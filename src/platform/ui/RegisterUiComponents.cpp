#include "platform/ui/RegisterUiComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutElement.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Add<Camera>("Camera");
  registry.Add<Canvas>("Canvas");
  registry.Add<LayoutElement>("LayoutElement");
}

}  // namespace platform
