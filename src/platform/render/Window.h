#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Graphics.h"
#include "platform/render/InputEvent.h"

struct SDL_Window;

namespace platform {

/// The game's window: resizable, high-DPI aware, windowed or full screen on the desktop,
/// with its renderer. Main thread only; one at a time.
class Window {
 public:
  struct Options {
    std::string title = "Rollhop";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool softwareRenderer = false;
    bool vsync = true;
  };

  /// Opens the window, or returns nullptr with `why` set when there is no display to open it
  /// on (no video driver, no X or Wayland session).
  static std::unique_ptr<Window> Open(const Options& options, std::string& why);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Graphics& GetGraphics() { return *m_Graphics; }
  /// The window's events since the last call, translated; SDL's own bookkeeping (resizes,
  /// the fullscreen key) is handled here too.
  std::vector<InputEvent> PollEvents();
  void ToggleFullscreen();
  bool IsFullscreen() const;
  /// SDL's millisecond clock, to turn event stamps into engine time.
  static uint32_t Ticks();
  /// The video driver in use ("x11", "wayland", ...).
  std::string DriverName() const;

 private:
  Window() = default;
  SDL_Window* m_Window = nullptr;
  std::unique_ptr<Graphics> m_Graphics;
};

}  // namespace platform
