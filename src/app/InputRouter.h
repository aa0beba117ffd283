#pragma once

#include "platform/render/InputEvent.h"

namespace platform {
class Engine;
}

namespace app {

/// Hands one window event to the interface or the game: a press on the interface goes to its
/// button and is not a jump; typing goes to the focused field (Enter ends it, no jump); other
/// presses and the tap keys are taps of the game, stamped `at` (engine clock seconds); Escape
/// and the back key press the pause button (or leave a field being typed in). Returns false
/// for events that are not input (focus, quit, resizing), which the host handles itself.
bool RouteInput(platform::Engine& engine, const platform::InputEvent& event, double at, int screenWidth,
                int screenHeight);

}  // namespace app
