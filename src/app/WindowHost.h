#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/PlayerAttention.h"

namespace platform {
class Engine;
class SceneRenderer;
class Window;
}  // namespace platform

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
  /// The player watches (a replay): taps and presses are not the game's; quitting, focus and
  /// full screen still work.
  bool watchOnly = false;
  /// The host can end the game: the back key in the menu asks to quit. A browser page is
  /// closed by its browser.
  bool canQuit = true;
};

/// The engine in a window, one frame at a time: input goes to the engine (taps stamped with
/// the moment they happened), the frame is drawn, and losing the player's attention pauses the
/// game and puts progress on disk. The desktop calls Frame in a loop; the browser calls it from
/// each of the page's animation frames.
class WindowSession {
 public:
  /// Opens the window; nullptr with `why` set when none can be opened (no display).
  static std::unique_ptr<WindowSession> Open(platform::Engine& engine, WindowOptions options, std::string& why);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  /// One frame; false once the session is over (quit, out of frames, beforeFrame said so),
  /// and the engine has then been told to quit.
  bool Frame(bool interrupted = false);
  /// When the frame after this one is due on the engine's clock; 0: at once (the display's
  /// refresh keeps the pace).
  double NextFrameAt() const { return m_NextFrameAt; }
  platform::Window& GetWindow() { return *m_Window; }
  /// The host hides the game behind a screen of its own (the page's "turn your phone"): the
  /// game pauses as when the window is away.
  void SetCovered(bool covered) { m_HostCovered = covered; }
  /// Away: out of focus, hidden, covered, or held upright (the game shows its turn screen).
  bool IsAway() const { return m_Attention.IsAway(); }

 private:
  WindowSession(platform::Engine& engine, WindowOptions options, std::unique_ptr<platform::Window> window);
  bool End();

  platform::Engine& m_Engine;
  WindowOptions m_Options;
  std::unique_ptr<platform::Window> m_Window;
  std::unique_ptr<platform::SceneRenderer> m_Renderer;
  int64_t m_Frame = 0;
  PlayerAttention m_Attention;
  bool m_HostCovered = false;
  double m_NextFrameAt = 0;
};

/// Runs the engine in a window until the player or `interrupted` ends it. Returns false, with
/// `why` set, when no window can be opened (no display); the engine has then not run.
bool RunInWindow(platform::Engine& engine, const WindowOptions& options, const std::atomic<bool>& interrupted,
                 std::string& why);

}  // namespace app
