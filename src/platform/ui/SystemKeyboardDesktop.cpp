#include <SDL.h>

#include "platform/ui/SystemKeyboard.h"

namespace platform {

// SDL's text input raises a phone's keyboard and an input method's window; without video there
// is none to start.
void SystemKeyboard::Show(bool) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void SystemKeyboard::Hide() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

}  // namespace platform
