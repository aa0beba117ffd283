#pragma once
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace platform {

/// A screen for a phone held upright: the children of its object are shown while the screen
/// the game is drawn on is taller than wide, and hidden otherwise. Its object stays active
/// so that it can follow the screen; the host says the screen's shape (Camera::SetScreenAspect)
/// before each frame.
class UprightScreen : public Component {
 public:
  static void Describe(Fields<UprightScreen>&) {}

  /// The screen is taller than wide, as the host last said.
  static bool ScreenIsUpright();

  void Awake() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow();
};

}  // namespace platform
