#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class SceneObject;
}

namespace game::components {

/// The settings panel: of each on/off pair of buttons the one for the stored setting's
/// current state is hidden, so the one showing switches it. The rewarded-ad offer shows only
/// while an ad can be watched for this level's rewarded blocks; hidden at wake, it is checked
/// again every few seconds of game time until it can show, and then stays.
class SettingsController : public platform::Component {
 public:
  static constexpr float CheckRewardedButtonConditionInterval = 5;

  /// Whether the device has a connection now. Set by the connectivity probe; until then
  /// there is none.
  static std::function<bool()> IsConnected;
  /// Whether the ad service holds a loaded rewarded ad that its SDK says can be shown. Set by
  /// the ad service; until then there is none.
  static std::function<bool()> RewardedAdReady;

  platform::Ref<platform::SceneObject> highQualityButton;
  platform::Ref<platform::SceneObject> lowQualityButton;
  platform::Ref<platform::SceneObject> musicOnButton;
  platform::Ref<platform::SceneObject> musicOffButton;
  platform::Ref<platform::SceneObject> soundOnButton;
  platform::Ref<platform::SceneObject> soundOffButton;
  platform::Ref<platform::SceneObject> rewardedButton;

  static void Describe(platform::Fields<SettingsController>& f);
  static SettingsController& Instance();

  /// Each switch shows the face of its stored setting: of each pair, the button named for
  /// the setting's state is hidden and the other shown. Run at wake and whenever the store
  /// changes under the panel (a progress reset).
  void ShowStoredSettings();
  /// Connected, the level has rewarded blocks, this run is not already rewarded, and an ad
  /// is ready; asked in that order.
  bool ShouldRewardedButtonBeActive() const;
  /// Shows the offer and ends the checks once it may show.
  void CheckRewardedButtonActive();
  /// The panel slides in and out by its anchored position, at once.
  void PlayShowAnimation();
  void PlayHideAnimation();

  void Awake() override;

 private:
  void MoveTo(float x, float y);

  platform::RoutineId m_Check = 0;
};

}  // namespace game::components
