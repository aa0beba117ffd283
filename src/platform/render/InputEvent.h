#pragma once
#include <cstdint>
#include <string>

union SDL_Event;

namespace platform {

/// What a window event means to the game.
enum class InputAction : int32_t {
  None = 0,
  Tap,               // mouse press, finger down, Space / Enter / Up
  Back,              // Escape, the phone's back key: the pause button
  Quit,              // the window closed, the application asked to end
  FocusLost,         // another window took the keyboard
  FocusGained,
  Background,        // minimised, or sent to the background by the system
  Foreground,
  ToggleFullscreen,  // F11
  Resized,
  Text,              // characters typed while the system's text input is on
  Erase,             // Backspace
};

struct InputEvent {
  InputAction action = InputAction::None;
  /// Milliseconds on SDL's clock (SDL_GetTicks) when it happened.
  uint32_t timestamp = 0;
  /// Pixels on the window's drawing surface (a finger's position is scaled from 0..1).
  float x = -1, y = -1;
  /// Taps from the keyboard: which key (an SDL key code; 0 for presses).
  int32_t key = 0;
  /// Text: the characters, UTF-8.
  std::string text;
  bool FromKeyboard() const { return key != 0; }
  bool IsSubmitKey() const;
};

/// The meaning of one SDL event; `pixelWidth`/`pixelHeight` scale touch positions and
/// `pixelScale` turns window coordinates into drawing pixels on high-density screens.
InputEvent TranslateEvent(const SDL_Event& event, int pixelWidth, int pixelHeight, float pixelScale);

}  // namespace platform
