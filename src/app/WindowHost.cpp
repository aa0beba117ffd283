/*
 * Runs the engine inside a window, one frame per call. Open creates the window and hands it to the
 * private constructor. Frame then checks for an end, routes input, settles whether the player is
 * away, ticks the engine, draws, presents and works out when the next frame is due. RunInWindow
 * repeats that, sleeping on the engine's clock until the due time. When Frame returns false, the
 * engine has been told to quit.
 */
#include "app/WindowHost.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/InputRouter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UprightScreen.h"

namespace app {

std::unique_ptr<WindowSession> WindowSession::Open(platform::Engine& engine, WindowOptions options, std::string& why) {
  platform::Window::Options open;
  open.fullscreen = options.fullscreen;
  open.softwareRenderer = options.softwareRenderer;
  auto window = platform::Window::Open(open, why);
  if (!window) return nullptr;
  platform::Graphics& graphics = window->GetGraphics();
  platform::Log::Info(fmt::format("window: {} video, {} renderer, {}x{} pixels, vsync {}", window->DriverName(),
                                  graphics.RendererName(), graphics.Width(), graphics.Height(),
                                  graphics.HasVsync() ? "on" : "off"));
  return std::unique_ptr<WindowSession>(new WindowSession(engine, std::move(options), std::move(window)));
}

// The renderer takes the window's graphics, so m_Window must stay declared before m_Renderer:
// members are built in declaration order and destroyed in reverse.
WindowSession::WindowSession(platform::Engine& engine, WindowOptions options, std::unique_ptr<platform::Window> window)
    : m_Engine(engine),
      m_Options(std::move(options)),
      m_Window(std::move(window)),
      m_Renderer(std::make_unique<platform::SceneRenderer>(m_Window->GetGraphics())),
      m_Attention(engine) {}

// Defined here, where SceneRenderer and Window are complete types; unique_ptr cannot delete types
// the header only declares.
WindowSession::~WindowSession() = default;

bool WindowSession::End() {
  if (!m_Engine.QuitRequested()) m_Engine.Quit();
  return false;
}

bool WindowSession::Frame(bool interrupted) {
  // m_Frame counts frames already shown: with frames = 3 the first three calls draw and the fourth
  // ends the session.
  if (m_Options.frames > 0 && m_Frame >= m_Options.frames) return End();
  if (interrupted) m_Engine.Quit();
  if (m_Engine.QuitRequested()) return false;
  platform::Graphics& graphics = m_Window->GetGraphics();
  platform::Clock& clock = m_Engine.GetClock();
  double frameStart = clock.Now();
  uint32_t ticks = platform::Window::Ticks();
  for (const platform::InputEvent& e : m_Window->PollEvents()) {
    // Back to the engine's clock: the event happened this long before now.
    double at = frameStart - std::max(0.0, static_cast<double>(ticks - e.timestamp) / 1000.0);
    if (m_Options.watchOnly && (e.action == platform::InputAction::Tap || e.action == platform::InputAction::Back)) continue;
    if (RouteInput(m_Engine, e, at, graphics.Width(), graphics.Height(), m_Options.canQuit)) continue;
    if (m_Attention.Take(e.action)) continue;
    switch (e.action) {
      case platform::InputAction::Quit: m_Engine.Quit(); break;
      case platform::InputAction::ToggleFullscreen: m_Window->ToggleFullscreen(); break;
      case platform::InputAction::Resized:
      default: break;
    }
  }
  // The frame's shape before the frame runs, so the camera rig confines the view drawn; held
  // upright, the game waits behind the turn-your-phone screen.
  platform::Camera::SetScreenAspect(static_cast<float>(graphics.Width()) / static_cast<float>(std::max(graphics.Height(), 1)));
  m_Attention.SetCovered(m_HostCovered || platform::UprightScreen::ScreenIsUpright());
  m_Attention.Settle();
  const bool away = m_Attention.IsAway();
  // An event handled above may have asked to quit; then neither beforeFrame nor another tick runs.
  if (m_Engine.QuitRequested()) return false;
  if (m_Options.beforeFrame && !m_Options.beforeFrame()) return End();
  m_Engine.Tick();
  m_Renderer->Draw(m_Engine);
  graphics.Present();
  if (m_Frame == 0 && m_Options.firstFrameShown) m_Options.firstFrameShown();
  ++m_Frame;
  // Without vsync (the software renderer) the frame rate is the engine's to keep; a window
  // in the background needs few frames.
  int fps = away ? 15 : m_Engine.TargetFrameRate();
  // Counted from the frame's start, so drawing time is part of the interval: a start at 10.0 s
  // with 20 frames a second gives 10.05 s. Vsync with the player present, or a rate of zero or
  // less, gives 0 and no sleep.
  m_NextFrameAt = (!graphics.HasVsync() || away) && fps > 0 ? frameStart + 1.0 / fps : 0;
  return true;
}

bool RunInWindow(platform::Engine& engine, const WindowOptions& options, const std::atomic<bool>& interrupted,
                 std::string& why) {
  auto session = WindowSession::Open(engine, options, why);
  if (!session) return false;
  while (session->Frame(interrupted)) {
    if (double at = session->NextFrameAt(); at > 0) engine.GetClock().SleepUntil(at);
  }
  if (!engine.QuitRequested()) engine.Quit();
  return true;
}

}  // namespace app
