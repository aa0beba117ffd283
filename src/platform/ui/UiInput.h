#pragma once
#include <string_view>

#include "platform/core/Vector.h"

namespace platform {

class InputField;

enum class UiKey : int32_t { Backspace, Enter, Escape };

/// Where the player's presses and typing meet the interface. The host asks it first: a press
/// that lands on the interface is not a tap of the game.
class UiInput {
 public:
  UiInput() = delete;

  /// A press at pixel (x, y) of a screen of that size. The canvases drawn over the main camera
  /// are hit-tested from the highest sortingOrder down, and each from its topmost graphic
  /// down; the first raycast-target graphic whose rectangle holds the point takes the press,
  /// and the pointer-down handlers of the nearest object at or above it that has any all run.
  /// True when the press landed on the interface.
  static bool PointerDown(Vector2 pixel, int screenWidth, int screenHeight, double time);
  /// Typed text goes to the focused field; false when no field is focused.
  static bool TextTyped(std::string_view text);
  /// Editing keys for the focused field; false when no field is focused.
  static bool KeyPressed(UiKey key);

  static InputField* Focused();
  static void SetFocused(InputField* field);
};

}  // namespace platform
