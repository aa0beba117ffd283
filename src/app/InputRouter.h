#pragma once

#include "platform/render/InputEvent.h"

namespace platform {
class Engine;
}

namespace app {

/// Hands one window event to the interface or the game: a press on the interface goes to its
/// button and is not a jump; typing goes to the focused field (Enter ends it, no jump); other
/// presses and the tap keys are taps of the game, stamped `at` (engine clock seconds); Escape
/// and the back key go to PressBack (or leave a field being typed in). Returns false for
/// events that are not input (focus, quit, resizing), which the host handles itself.
bool RouteInput(platform::Engine& engine, const platform::InputEvent& event, double at, int screenWidth,
                int screenHeight, bool canQuit = true);

/// The back key, as phone players expect it: it presses the button on screen that closes or
/// declines what is in front (the quit question, the tutorial, an offer, a message, the pause
/// panel's resume, the menu's settings), else the screen's way on (the level end's next, the
/// menu's quit, which asks first, only when `canQuit`), else the pause button: in play it
/// pauses, and where the flow cannot pause yet the graph keeps the pause for when it can.
void PressBack(platform::Engine& engine, double at, int screenWidth, int screenHeight, bool canQuit = true);

}  // namespace app
