#pragma once
#include "game/flow/state/CoroutineCodeState.h"

namespace game {

/// The code state of GameManagerState::BuildLevel.
class BuildLevelState : public CoroutineCodeState {
 public:
  platform::Routine OnEnterCoroutine() override;
};

}  // namespace game
