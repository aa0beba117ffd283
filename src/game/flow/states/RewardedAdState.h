#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::RewardedAd: shows the rewarded ad and, once it was on
/// screen, reports it taken. While the service waits to learn whether a closed ad earned its
/// reward, the wait panel says so.
class RewardedAdState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;

  /// The application variable the graph sets when the ad is taken from the settings panel.
  static constexpr const char* FromSettingsVariable = "RewardedFromSettings";
};

}  // namespace game
