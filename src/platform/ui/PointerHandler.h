#pragma once
#include "platform/core/Vector.h"

namespace platform {

/// A press of the mouse's left button or a finger, where the interface was hit.
struct PointerEvent {
  Vector2 canvasPosition;  // canvas units, y up
  double time = 0;          // the engine clock's seconds when it went down
};

/// Implemented by components that act when a pointer goes down on their object (or on a
/// raycast-target graphic of a child): buttons, input fields. The topmost hit wins, and a
/// press that reaches a handler is not a tap of the game.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

}  // namespace platform
