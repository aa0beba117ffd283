#include "platform/ui/RegisterUiComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UprightScreen.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Add<Camera>("Camera");
  registry.Add<Canvas>("Canvas");
  registry.Add<LayoutElement>("LayoutElement");
  registry.Add<RectTransform>("RectTransform");
  registry.Add<Image>("Image");
  registry.Add<Text>("Text");
  registry.Add<CanvasGroup>("CanvasGroup");
  registry.Add<LayoutGroup>("LayoutGroup");
  registry.Add<SafeArea>("SafeArea");
  registry.Add<InputField>("InputField");
  registry.Add<Button>("Button");
  registry.Add<UprightScreen>("UprightScreen");
}

}  // namespace platform
