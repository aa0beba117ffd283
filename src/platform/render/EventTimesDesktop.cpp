#include "platform/render/EventTimes.h"

namespace platform {

// SDL reads the desktop's events as they come: its own stamps are the moments.
void EventTimes::Install() {}

}  // namespace platform
