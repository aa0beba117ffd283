/*
 * Turns one SDL event into the game's own InputEvent and keeps nothing between calls. The event
 * type picks the action; mouse and finger positions end up in the same drawing pixels, while
 * keyboard taps carry a key and leave x and y at -1. An event that matches no case comes back with
 * action None and its timestamp.
 */
#include "platform/render/InputEvent.h"

#include <SDL.h>

namespace platform {

bool InputEvent::IsSubmitKey() const { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

InputEvent TranslateEvent(const SDL_Event& e, int pixelWidth, int pixelHeight, float pixelScale) {
  InputEvent out;
  out.timestamp = e.common.timestamp;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // A finger also arrives as a made-up mouse press: counted once, as the finger.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        out.action = InputAction::Tap;
        // The mouse reports window coordinates: with pixelScale 2, a press at (100, 50) becomes
        // (200, 100).
        out.x = static_cast<float>(e.button.x) * pixelScale;
        out.y = static_cast<float>(e.button.y) * pixelScale;
      }
      break;
    case SDL_FINGERDOWN:
      out.action = InputAction::Tap;
      // A finger at 0.25 on a surface 800 pixels wide lands at 200; pixelScale is not applied,
      // because the width is already in pixels.
      out.x = e.tfinger.x * static_cast<float>(pixelWidth);
      out.y = e.tfinger.y * static_cast<float>(pixelHeight);
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;  // holding a key is one tap
      switch (e.key.keysym.sym) {
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_UP:
          out.action = InputAction::Tap;
          // Just the tap keys fill this in, so FromKeyboard() is false for Erase and Back.
          out.key = e.key.keysym.sym;
          break;
        case SDLK_BACKSPACE: out.action = InputAction::Erase; break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out.action = InputAction::Back; break;
        case SDLK_F11: out.action = InputAction::ToggleFullscreen; break;
        default: break;
      }
      break;
    case SDL_TEXTINPUT:
      out.action = InputAction::Text;
      out.text = e.text.text;
      break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING: out.action = InputAction::Quit; break;
    // Both stages give the same action, so one switch can report Background more than once.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: out.action = InputAction::Background; break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: out.action = InputAction::Foreground; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: out.action = InputAction::FocusLost; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.action = InputAction::FocusGained; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: out.action = InputAction::Background; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: out.action = InputAction::Foreground; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.action = InputAction::Resized; break;
        case SDL_WINDOWEVENT_CLOSE: out.action = InputAction::Quit; break;
        default: break;
      }
      break;
    default: break;
  }
  return out;
}

}  // namespace platform
