#include "app/InputRouter.h"

#include <string_view>

#include "app/ScreenButtons.h"
#include "platform/core/Engine.h"
#include "platform/graph/EventBus.h"
#include "platform/ui/UiInput.h"

namespace app {
namespace {

// The pause button the graph listens for; Escape and the phone's back key press it.
constexpr const char* PauseButton = "PauseButton";
// The menu's quit button, which asks before the game ends.
constexpr std::string_view QuitButton = "ExitButton";

// What the back key presses, the first one on screen: the buttons that close or decline a
// panel before those of the screens under panels.
constexpr std::string_view BackButtons[] = {
    "QuitNoButton",         "ResetNoButton",        "CloseTutorialButton", "SkipRewardedButton",
    "CloseNoInternetButton", "CloseAdErrorButton",  "SkipDisableAdsButton", "CloseThankYouButton",
    "CloseLastLevelButton", "ResumeButton",         "Close Button",         "NextButton",
    QuitButton,             PauseButton,
};

}  // namespace

void PressBack(platform::Engine& engine, double at, int screenWidth, int screenHeight, bool canQuit) {
  for (std::string_view button : BackButtons) {
    if (button == QuitButton && !canQuit) continue;
    if (PressOnScreen(engine, button, screenWidth, screenHeight, at)) return;
  }
  // No pause button on screen (the HUD not up yet): the graph still hears of it.
  platform::EventBus::Trigger({platform::EventHooks::ButtonPress, {}, PauseButton, {}});
}

bool RouteInput(platform::Engine& engine, const platform::InputEvent& e, double at, int screenWidth, int screenHeight,
                bool canQuit) {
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
      if (!UiInput::KeyPressed(UiKey::Escape)) PressBack(engine, at, screenWidth, screenHeight, canQuit);
      return true;
    default: return false;
  }
}

}  // namespace app
