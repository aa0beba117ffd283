#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::ReachExit.
class ReachExitState : public AbstractCodeState {
 public:
  void OnEnter() override;
};

}  // namespace game
