#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::DonationGiven.
class DonationGivenState : public AbstractCodeState {
 public:
  void OnEnter() override;
};

}  // namespace game
