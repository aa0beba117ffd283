#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::RewardedShowFailed: the ad error panel, or the
/// no-reward panel when the ad showed but was left before it earned its reward.
class RewardedShowFailedState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;
};

}  // namespace game
