#pragma once

namespace platform {

/// The system's way of typing text: the keyboard's characters arrive as text events while it
/// is shown; a phone raises its on-screen keyboard for it.
class SystemKeyboard {
 public:
  /// `digits`: a keyboard of numbers where the system has one.
  static void Show(bool digits);
  static void Hide();
};

}  // namespace platform
