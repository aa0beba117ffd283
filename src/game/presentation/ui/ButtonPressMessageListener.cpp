#include "game/presentation/ui/ButtonPressMessageListener.h"

#include <string_view>

#include "game/presentation/ui/ButtonOnPress.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/EventBus.h"

namespace game::components {

static_assert(std::string_view(ButtonPressMessageListener::OnButtonPress) == platform::EventHooks::ButtonPress);

void ButtonPressMessageListener::Start() {
  auto* button = GetObject().GetComponent<ButtonOnPress>();
  if (!button) return;
  // A handle: the listener may be removed from the object while the button stays.
  button->onPress.AddListener([self = platform::Ref<ButtonPressMessageListener>(this)] {
    if (self) platform::ButtonPressEvent::Trigger(self->GetObject());
  });
}

}  // namespace game::components
