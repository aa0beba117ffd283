#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class SceneObject;
}

namespace game::components {

/// A level's tutorial overlay. It starts hidden, and tells the state graph which button
/// closes it (the scene variable "CloseTutorialButton"), since the overlay is copied in with
/// the level rather than placed in the scene.
class TutorialController : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> closeButton;

  static void Describe(platform::Fields<TutorialController>& f);
  static TutorialController& Instance();

  void Awake() override;
};

}  // namespace game::components
