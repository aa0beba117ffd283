#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::ThankYou.
class ThankYouState : public AbstractCodeState {
 public:
  void OnEnter() override;
  void OnExit() override;
};

}  // namespace game
