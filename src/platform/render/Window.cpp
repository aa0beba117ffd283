#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/render/EventTimes.h"

namespace platform {

std::unique_ptr<Window> Window::Open(const Options& options, std::string& why) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // A tap is a tap: touch screens do not also send mouse presses.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // In a page, keys belong to the game's canvas: a text field of the page keeps its own.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if (name == "offscreen" || name == "dummy") {
    why = "the '" + name + "' video driver has no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
  if (!w) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w, 320, 240);
  EventTimes::Install();
  // SDL starts with text input on; it belongs to a field being typed in (it raises a phone's
  // keyboard and an input method's window).
  SDL_StopTextInput();
  std::unique_ptr<Window> window(new Window());
  window->m_Window = w;
  try {
    window->m_Graphics = Graphics::ForWindow(w, options.softwareRenderer, options.vsync);
  } catch (const std::exception& e) {
    why = e.what();
    return nullptr;
  }
  return window;
}

Window::~Window() {
  m_Graphics.reset();
  if (m_Window) SDL_DestroyWindow(m_Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::vector<InputEvent> Window::PollEvents() {
  std::vector<InputEvent> out;
  int pw = m_Graphics->Width(), ph = m_Graphics->Height(), ww = 0, wh = 0;
  SDL_GetWindowSize(m_Window, &ww, &wh);
  float scale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent translated = TranslateEvent(e, pw, ph, scale);
    if (translated.action != InputAction::None) out.push_back(translated);
  }
  return out;
}

void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(m_Window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

uint32_t Window::Ticks() { return SDL_GetTicks(); }

std::string Window::DriverName() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace platform
