#include "app/InputRouter.h"

#include "platform/core/Engine.h"
#include "platform/graph/EventBus.h"
#include "platform/ui/UiInput.h"

namespace app {
namespace {

// The pause button the graph listens for; Escape and the phone's back key press it.
constexpr const char* PauseButton = "PauseButton";

}  // namespace

bool RouteInput(platform::Engine& engine, const platform::InputEvent& e, double at, int screenWidth, int screenHeight) {
  using platform::InputAction;
  using platform::UiInput;
  using platform::UiKey;
  switch (e.action) {
    case InputAction::Tap:
      if (e.FromKeyboard()) {
        // While a field is typed in, keys are typing: a space arrives as text.
        if (UiInput::Focused()) {
          if (e.IsSubmitKey()) UiInput::KeyPressed(UiKey::Enter);
          return true;
        }
        engine.QueueTap({at, -1, -1});
        return true;
      }
      if (!UiInput::PointerDown({e.x, e.y}, screenWidth, screenHeight, at)) engine.QueueTap({at, e.x, e.y});
      return true;
    case InputAction::Text: UiInput::TextTyped(e.text); return true;
    case InputAction::Erase: UiInput::KeyPressed(UiKey::Backspace); return true;
    case InputAction::Back:
      if (!UiInput::KeyPressed(UiKey::Escape))
        platform::EventBus::Trigger({platform::EventHooks::ButtonPress, {}, PauseButton, {}});
      return true;
    default: return false;
  }
}

}  // namespace app
