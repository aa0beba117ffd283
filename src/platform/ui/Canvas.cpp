#include "platform/ui/Canvas.h"

namespace platform {

void Canvas::Describe(Fields<Canvas>& f) { f.Add("worldCamera", &Canvas::worldCamera); }

}  // namespace platform
