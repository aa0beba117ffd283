#include "game/presentation/ui/UiController.h"

#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutElement.h"

namespace game::components {

UiController& UiController::Instance() { return Singleton<UiController>::Instance(); }

void UiController::SetLevelCamera(platform::Camera& camera) {
  if (auto* canvas = GetObject().GetComponent<platform::Canvas>()) canvas->SetWorldCamera(&camera);
}

void UiController::Awake() {
  if (!Singleton<UiController>::Register(this, false)) return;
  if (auto* camera = platform::Engine::Current().FindObjectOfType<platform::Camera>()) SetLevelCamera(*camera);
  if (auto* element = GetObject().GetComponentInChildren<platform::LayoutElement>(true)) m_Panels = &element->GetObject();
}

}  // namespace game::components
