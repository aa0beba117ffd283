#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::RestartLevel.
class RestartLevelState : public AbstractCodeState {
 public:
  void OnEnter() override;
};

}  // namespace game
