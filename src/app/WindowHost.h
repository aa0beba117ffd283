#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class Engine;
}

namespace app {

struct WindowOptions {
  bool fullscreen = false;
  bool softwareRenderer = false;
  /// Frames to run before quitting; 0: until the player quits.
  int64_t frames = 0;
  /// Called before each frame; false ends the run (a scripted session that is over).
  std::function<bool()> beforeFrame;
  /// Called once the first frame is on screen.
  std::function<void()> firstFrameShown;
};

/// Runs the engine in a window until the player or `interrupted` ends it: input goes to the
/// engine (taps stamped with the moment they happened), each frame is drawn, and losing the
/// player's attention pauses the game. Returns false, with `why` set, when no window can be
/// opened (no display); the engine has then not run.
bool RunInWindow(platform::Engine& engine, const WindowOptions& options, const std::atomic<bool>& interrupted,
                 std::string& why);

}  // namespace app
