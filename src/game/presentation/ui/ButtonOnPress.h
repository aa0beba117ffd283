#pragma once

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace game::components {

/// Runs `onPress` as soon as a pointer goes down on its object: the calls set in the scene,
/// in order, then the callbacks added in code.
class ButtonOnPress : public platform::Component, public platform::PointerDownHandler {
 public:
  platform::UiEvent onPress;

  static void Describe(platform::Fields<ButtonOnPress>& f);

  void OnPointerDown(const platform::PointerEvent& event) override;
};

}  // namespace game::components
