#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class InputField;
class SceneObject;
class Text;
}  // namespace platform

namespace game::components {

/// The main menu's progress reset: its level field (the input field among its children)
/// starts at the level PLAY will load, and a reset, once confirmed, starts the game over from
/// the level typed in.
class MainMenuController : public platform::Component {
 public:
  /// Where the reset says what it did, or why it refused; optional.
  platform::Ref<platform::Text> message;
  /// The question asked before the store is wiped, with its Yes and No buttons; optional:
  /// without it a reset wipes at once.
  platform::Ref<platform::SceneObject> confirmPanel;
  platform::Ref<platform::Text> confirmText;

  static constexpr const char* ConfirmQuestion = "Start over from level {0}?";
  static constexpr const char* LevelSetText = "Progress reset: PLAY starts level {0}";
  static constexpr const char* PassedSetText = "Progress reset: all {0} levels passed, PLAY picks one at random";
  static constexpr const char* GamePassedText = "All {0} levels passed: PLAY picks one at random";
  static constexpr const char* RefusedText = "Enter a level from 1 to {0}";

  static void Describe(platform::Fields<MainMenuController>& f);

  /// Asks before wiping when the typed level is one the game can start from: a plain decimal
  /// number from 1 to one past the catalogue's last level (a passed game). Otherwise leaves
  /// the store as it is and says which levels there are.
  void OnReset();
  /// The player said yes: clears every stored key, saves the asked level, brings the live
  /// settings and the settings panel back to the store's defaults, and says what was set.
  void OnResetConfirmed();
  /// The player said no: nothing is touched.
  void OnResetCancelled();

  void Start() override;

 private:
  platform::InputField* Field() const;
  void Say(const std::string& text) const;
  /// Fills the field with the level PLAY loads (the saved level as the game reads it).
  void ShowSavedLevel() const;
  void Wipe(int level);

  std::optional<int> m_AskedLevel;
};

}  // namespace game::components
