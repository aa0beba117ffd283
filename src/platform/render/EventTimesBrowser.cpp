#include "platform/render/EventTimes.h"

#include <SDL.h>
#include <emscripten.h>

// clang-format off
// How long ago the page's event being handled now happened, in milliseconds: SDL's handlers
// run inside the event's dispatch, where window.event is that event.
EM_JS(double, rollhop_event_age, (), {
  var e = window.event;
  return e && e.timeStamp > 0 ? Math.max(0, performance.now() - e.timeStamp) : 0;
});
// clang-format on

namespace platform {
namespace {

int Restamp(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_FINGERDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_KEYDOWN: {
      auto age = static_cast<Uint32>(rollhop_event_age());
      event->common.timestamp = event->common.timestamp > age ? event->common.timestamp - age : 0;
      break;
    }
    default: break;
  }
  return 1;
}

}  // namespace

void EventTimes::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SDL_AddEventWatch(&Restamp, nullptr);
}

}  // namespace platform
