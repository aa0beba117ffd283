#pragma once
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace platform {

/// Marks the element that covers the canvas's safe area (the screen less its insets): panels
/// placed under it stay clear of notches and rounded corners. Its own anchors are ignored.
class SafeArea : public Component {
 public:
  static void Describe(Fields<SafeArea>&) {}
};

}  // namespace platform
