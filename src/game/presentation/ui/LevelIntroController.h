#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class Text;
}

namespace game::components {

/// The card shown as a level begins: the level's name.
class LevelIntroController : public platform::Component {
 public:
  platform::Ref<platform::Text> levelName;

  static void Describe(platform::Fields<LevelIntroController>& f);
  static LevelIntroController& Instance();

  void SetLevelName(std::string name);

  void Awake() override;
};

}  // namespace game::components
