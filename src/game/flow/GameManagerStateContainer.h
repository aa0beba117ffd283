#pragma once
#include "game/flow/GameManagerState.h"
#include "game/flow/state/AbstractStateContainer.h"

namespace game::components {

/// The game's state container: one code state for every GameManagerState value.
class GameManagerStateContainer : public AbstractStateContainer<GameManagerState> {
 public:
  GameManagerStateContainer();
};

}  // namespace game::components
