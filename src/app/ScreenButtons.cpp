#include "app/ScreenButtons.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace app {

std::vector<platform::PointerDownHandler*> PressHandlers(platform::SceneObject& object) {
  std::vector<platform::PointerDownHandler*> handlers;
  if (!object.ActiveInHierarchy()) return handlers;
  for (platform::Component* c : object.GetComponents<platform::Component>())
    if (auto* handler = dynamic_cast<platform::PointerDownHandler*>(c); handler && c->Enabled()) handlers.push_back(handler);
  return handlers;
}

namespace {

bool OnScreen(platform::SceneObject& object, int screenWidth, int screenHeight) {
  auto* rect = object.GetComponent<platform::RectTransform>();
  platform::Canvas* canvas = rect ? rect->FindCanvas() : nullptr;
  if (!canvas) return false;
  if (screenWidth > 0 && screenHeight > 0) canvas->Layout(screenWidth, screenHeight);
  return canvas->Area().Contains(rect->Rect().Center());
}

}  // namespace

bool PressOnScreen(platform::Engine& engine, std::string_view name, int screenWidth, int screenHeight, double time) {
  for (auto* handler : engine.FindObjectsOfType<platform::PointerDownHandler>()) {
    auto* c = dynamic_cast<platform::Component*>(handler);
    if (!c || c->GetObject().Name() != name) continue;
    std::vector<platform::PointerDownHandler*> handlers = PressHandlers(c->GetObject());
    if (handlers.empty() || !OnScreen(c->GetObject(), screenWidth, screenHeight)) continue;
    platform::RectTransform* rect = c->GetObject().GetComponent<platform::RectTransform>();
    for (platform::PointerDownHandler* h : handlers) h->OnPointerDown({rect->Rect().Center(), time});
    return true;
  }
  return false;
}

}  // namespace app
