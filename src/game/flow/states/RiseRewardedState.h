#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::RiseRewarded.
class RiseRewardedState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;
};

}  // namespace game
