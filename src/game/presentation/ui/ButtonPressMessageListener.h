#pragma once

#include "platform/core/Component.h"

namespace game::components {

/// Tells the state graph about presses of the button on its object: each press raises the
/// bus's button event with the object as its target (the graph reads the object's name).
class ButtonPressMessageListener : public platform::Component {
 public:
  static constexpr const char* OnButtonPress = "OnButtonPress";

  void Start() override;
};

}  // namespace game::components
