#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::Pause.
class PauseState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;
};

}  // namespace game
