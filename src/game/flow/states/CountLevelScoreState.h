#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::CountLevelScore.
class CountLevelScoreState : public AbstractCodeState {
 public:
  void Attach(platform::Component& parent) override;
  void OnEnter() override;
};

}  // namespace game
