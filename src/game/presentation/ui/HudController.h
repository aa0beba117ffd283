#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace game::components {

/// The in-level heads-up display: the level's title, and the button that brings the level's
/// tutorial back when the level has one.
class HudController : public platform::Component {
 public:
  platform::Ref<platform::Text> levelName;
  platform::Ref<platform::SceneObject> tutorialButton;

  static void Describe(platform::Fields<HudController>& f);
  static HudController& Instance();

  /// "<world> <level number>: <name>", the level number counted from 1.
  void SetLevelName(std::string name);

  void Awake() override;
};

}  // namespace game::components
