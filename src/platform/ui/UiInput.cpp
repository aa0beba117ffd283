/*
 * Routes presses, typed text and editing keys to the interface and reports whether it took them. A
 * press walks canvases, then graphics, then parent objects until something claims it, ending the
 * current edit unless the press lands on the field being edited. Typing and keys go straight to
 * the focused field, the one piece of state shared here.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasTraversal.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandler.h"

namespace platform {
namespace {

// Read it through Focused(), which treats an inactive or disabled field as no focus without
// clearing the reference.
Ref<InputField> s_Focused;

std::vector<PointerDownHandler*> HandlersOf(SceneObject& object) {
  std::vector<PointerDownHandler*> out;
  for (Component* c : object.GetComponents<Component>())
    if (auto* h = dynamic_cast<PointerDownHandler*>(c); h && c->IsActiveAndEnabled()) out.push_back(h);
  return out;
}

}  // namespace

bool UiInput::PointerDown(Vector2 pixel, int screenWidth, int screenHeight, double time) {
  std::vector<Canvas*> canvases;
  const Camera* main = Camera::Main();
  for (Canvas* c : Canvas::All())
    if (c->Awoken() && c->IsActiveAndEnabled() && c->DrawsOver(main)) canvases.push_back(c);
  // Stable, so canvases of equal order keep their listed order: 0, 10, 10 becomes both 10s as
  // listed, then 0.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });

  InputField* focused = Focused();
  for (Canvas* canvas : canvases) {
    // Layout comes before the hit test so that the rectangles match this screen size.
    canvas->Layout(screenWidth, screenHeight);
    const Vector2 at = canvas->FromPixels(pixel);
    std::vector<const Graphic*> targets;
    ForEachGraphic(canvas->GetObject(), [&](const Graphic& g, float) { if (g.raycastTarget) targets.push_back(&g); }, true);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
      const RectTransform* rect = (*it)->Rect();
      if (!rect || !rect->Rect().Contains(at)) continue;
      PointerEvent event{at, time};
      // Climbs from the hit graphic; the canvas object's own handlers are still tried before the
      // loop stops there.
      for (Transform* t = &(*it)->GetTransform(); t; t = t->Parent()) {
        std::vector<PointerDownHandler*> handlers = HandlersOf(t->GetObject());
        if (handlers.empty()) {
          if (&t->GetObject() == &canvas->GetObject()) break;
          continue;
        }
        bool refocus = false;
        for (PointerDownHandler* h : handlers) refocus = refocus || h == static_cast<PointerDownHandler*>(focused);
        // The old edit ends before the handlers run, so a handler that takes focus is not undone
        // by it.
        if (focused && !refocus) focused->EndEdit();
        for (PointerDownHandler* h : handlers) h->OnPointerDown(event);
        return true;
      }
      if (focused) focused->EndEdit();
      return true;  // a panel that takes presses and does nothing with them
    }
  }
  if (focused) focused->EndEdit();
  return false;
}

bool UiInput::TextTyped(std::string_view text) {
  InputField* field = Focused();
  if (!field) return false;
  field->Type(text);
  return true;
}

bool UiInput::KeyPressed(UiKey key) {
  InputField* field = Focused();
  if (!field) return false;
  // Enter and Escape act alike here: both end the edit.
  if (key == UiKey::Backspace) field->Backspace();
  else field->EndEdit();
  return true;
}

InputField* UiInput::Focused() {
  InputField* f = s_Focused.Get();
  return f && f->IsActiveAndEnabled() ? f : nullptr;
}

void UiInput::SetFocused(InputField* field) { s_Focused = field; }

}  // namespace platform
