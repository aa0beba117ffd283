#include <cstdio>

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/render/InputEvent.h"

namespace {

using platform::InputAction;

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event Mouse(uint8_t button, uint32_t which = 0, int x = 10, int y = 20) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Window(uint8_t what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
SDL_Event Of(uint32_t type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(InputEvent, WindowEventsMeanTapsPauseQuitAndAttention) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  SDL_Event keyUp = Key(SDLK_SPACE);
  keyUp.type = SDL_KEYUP;
  // Buttons act on the press: the release and a lifted finger are nothing.
  SDL_Event mouseUp = Mouse(SDL_BUTTON_LEFT);
  mouseUp.type = SDL_MOUSEBUTTONUP;
  SDL_Event fingerUp = finger;
  fingerUp.type = SDL_FINGERUP;
  struct Case {
    const char* what;
    SDL_Event event;
    InputAction action;
  };
  const Case cases[] = {
      {"left click", Mouse(SDL_BUTTON_LEFT), InputAction::Tap},
      {"right click", Mouse(SDL_BUTTON_RIGHT), InputAction::None},
      {"a finger's made-up mouse press", Mouse(SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), InputAction::None},
      {"finger down", finger, InputAction::Tap},
      {"left button released", mouseUp, InputAction::None},
      {"finger lifted", fingerUp, InputAction::None},
      {"space", Key(SDLK_SPACE), InputAction::Tap},
      {"enter", Key(SDLK_RETURN), InputAction::Tap},
      {"keypad enter", Key(SDLK_KP_ENTER), InputAction::Tap},
      {"up", Key(SDLK_UP), InputAction::Tap},
      {"space held (key repeat)", Key(SDLK_SPACE, true), InputAction::None},
      {"space released", keyUp, InputAction::None},
      {"other key", Key(SDLK_a), InputAction::None},
      {"escape", Key(SDLK_ESCAPE), InputAction::Back},
      {"phone back key", Key(SDLK_AC_BACK), InputAction::Back},
      {"F11", Key(SDLK_F11), InputAction::ToggleFullscreen},
      {"quit", Of(SDL_QUIT), InputAction::Quit},
      {"window closed", Window(SDL_WINDOWEVENT_CLOSE), InputAction::Quit},
      {"app terminating", Of(SDL_APP_TERMINATING), InputAction::Quit},
      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), InputAction::FocusLost},
      {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), InputAction::FocusGained},
      {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), InputAction::Background},
      {"restored", Window(SDL_WINDOWEVENT_RESTORED), InputAction::Foreground},
      {"app to background", Of(SDL_APP_WILLENTERBACKGROUND), InputAction::Background},
      {"app in background", Of(SDL_APP_DIDENTERBACKGROUND), InputAction::Background},
      {"app back", Of(SDL_APP_DIDENTERFOREGROUND), InputAction::Foreground},
      {"resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED), InputAction::Resized},
      {"mouse motion", Of(SDL_MOUSEMOTION), InputAction::None},
      {"backspace", Key(SDLK_BACKSPACE), InputAction::Erase},
      {"typed text", Of(SDL_TEXTINPUT), InputAction::Text},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::TranslateEvent(c.event, 800, 600, 1).action, c.action) << c.what;
}

TEST(InputEvent, TapsCarryTheirPositionInDrawingPixels) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  finger.common.timestamp = 1234;
  auto f = platform::TranslateEvent(finger, 800, 600, 2);
  EXPECT_EQ(f.timestamp, 1234u);
  EXPECT_FLOAT_EQ(f.x, 400);
  EXPECT_FLOAT_EQ(f.y, 150);
  // A high-density screen has two drawing pixels per window unit.
  auto m = platform::TranslateEvent(Mouse(SDL_BUTTON_LEFT, 0, 10, 20), 800, 600, 2);
  EXPECT_FLOAT_EQ(m.x, 20);
  EXPECT_FLOAT_EQ(m.y, 40);
}

// Typing into a field: the characters arrive whole, and a key tap says which key it was so
// that Enter can end the editing instead of jumping.
TEST(InputEvent, TypedTextAndKeysAreKept) {
  SDL_Event typed = Of(SDL_TEXTINPUT);
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "4\xc3\xa9");
  EXPECT_EQ(platform::TranslateEvent(typed, 800, 600, 1).text, "4\xc3\xa9");
  auto enter = platform::TranslateEvent(Key(SDLK_RETURN), 800, 600, 1);
  EXPECT_TRUE(enter.FromKeyboard());
  EXPECT_TRUE(enter.IsSubmitKey());
  EXPECT_FALSE(platform::TranslateEvent(Key(SDLK_SPACE), 800, 600, 1).IsSubmitKey());
  EXPECT_FALSE(platform::TranslateEvent(Mouse(SDL_BUTTON_LEFT), 800, 600, 1).FromKeyboard());
}

}  // namespace
