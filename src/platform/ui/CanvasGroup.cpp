/*
 * Registers the group's starting alpha and press blocking as fields.
 */
#include "platform/ui/CanvasGroup.h"

namespace platform {

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
  f.Add("alpha", &CanvasGroup::alpha).Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace platform
