/*
 * Drives the engine's frame loop from a desktop window. A frame polls the window's events, offers
 * them to the input router first, works out whether the player is away, then ticks, draws and
 * presents. The pause state follows two flags, focus and visibility, that events change and that
 * last from frame to frame. Quit requests from a signal, an event or the engine itself meet in the
 * engine's quit flag, which the loop tests before a frame and again before the tick.
 */
#include "app/WindowHost.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "app/InputRouter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/store/Store.h"

namespace app {
bool RunInWindow(platform::Engine& engine, const WindowOptions& options, const std::atomic<bool>& interrupted,
                 std::string& why) {
  platform::Window::Options open;
  open.fullscreen = options.fullscreen;
  open.softwareRenderer = options.softwareRenderer;
  auto window = platform::Window::Open(open, why);
  if (!window) return false;
  platform::Graphics& graphics = window->GetGraphics();
  platform::Log::Info(fmt::format("window: {} video, {} renderer, {}x{} pixels, vsync {}", window->DriverName(),
                                  graphics.RendererName(), graphics.Width(), graphics.Height(),
                                  graphics.HasVsync() ? "on" : "off"));
  platform::SceneRenderer renderer(graphics);
  bool focused = true, visible = true;
  platform::Clock& clock = engine.GetClock();
  for (int64_t frame = 0; !engine.QuitRequested() && (options.frames <= 0 || frame < options.frames); ++frame) {
    if (interrupted) engine.Quit();
    double frameStart = clock.Now();
    // Read right after clock.Now() so that both values stand for the same moment; event times are
    // carried from one clock to the other through this pair.
    uint32_t ticks = platform::Window::Ticks();
    for (const platform::InputEvent& e : window->PollEvents()) {
      // Back to the engine's clock: the event happened this long before now.
      double at = frameStart - std::max(0.0, static_cast<double>(ticks - e.timestamp) / 1000.0);
      // True means the router used the event up; the switch sees only what is left.
      if (RouteInput(engine, e, at, graphics.Width(), graphics.Height())) continue;
      switch (e.action) {
        case platform::InputAction::Quit: engine.Quit(); break;
        case platform::InputAction::FocusLost: focused = false; break;
        case platform::InputAction::FocusGained: focused = true; break;
        case platform::InputAction::Background: visible = false; break;
        case platform::InputAction::Foreground: visible = true; break;
        case platform::InputAction::ToggleFullscreen: window->ToggleFullscreen(); break;
        // Nothing to do: the size is asked of graphics again for each event routed.
        case platform::InputAction::Resized:
        default: break;
      }
    }
    bool away = !focused || !visible;
    // Acts only on a change, so the store is flushed once per departure and not on every
    // background frame. Regaining focus while still hidden leaves the game paused.
    if (away != engine.IsApplicationPaused()) {
      engine.SetApplicationPaused(away);
      // The system may end a backgrounded app without asking: progress goes to disk now.
      if (away) platform::Store::Current().Flush();
    }
    // A quit raised while handling events ends the loop here, before another tick runs.
    if (engine.QuitRequested()) break;
    if (options.beforeFrame && !options.beforeFrame()) break;
    engine.Tick();
    renderer.Draw(engine);
    graphics.Present();
    if (frame == 0 && options.firstFrameShown) options.firstFrameShown();
    // Without vsync (the software renderer) the frame rate is the engine's to keep; a window
    // in the background needs few frames.
    int fps = away ? 15 : engine.TargetFrameRate();
    // The deadline counts from the start of the frame, so time spent working is part of it: at 50
    // fps a frame that took 5 ms sleeps about 15 ms. A rate of zero or less means no limit.
    if ((!graphics.HasVsync() || away) && fps > 0) clock.SleepUntil(frameStart + 1.0 / fps);
  }
  // The frame limit or beforeFrame can end the loop without a quit request; the engine is told to
  // quit in those cases too.
  if (!engine.QuitRequested()) engine.Quit();
  return true;
}

}  // namespace app
