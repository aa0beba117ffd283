#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class InputField;
class Text;
}  // namespace platform

namespace game::components {

/// The main menu's progress reset: its level field (the input field among its children)
/// starts at the saved level, and a reset starts the game over from the level typed in.
class MainMenuController : public platform::Component {
 public:
  /// Where a refused level is explained; optional.
  platform::Ref<platform::Text> message;

  static void Describe(platform::Fields<MainMenuController>& f);

  /// Clears every stored key and saves the typed level, when it is one: a plain decimal
  /// number from 1 to one past the catalogue's last level (a passed game). Otherwise leaves
  /// the store as it is and says which levels there are.
  void OnReset();

  void Start() override;

 private:
  platform::InputField* Field() const;
};

}  // namespace game::components
