#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::RiseRewarded.
class RiseRewardedState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;
  /// Offline: whether the no-connection message is due again.
  static bool ShouldShowInternetLostMessage();
};

}  // namespace game
