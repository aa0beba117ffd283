#pragma once
#include "game/flow/state/AbstractCodeState.h"

namespace game {

/// The code state of GameManagerState::Play. A pause asked for where the flow could not take
/// it (the intro, a respawn, the level end: the graph keeps it in the application variable
/// PauseAskedVariable) is taken on entering play, unless the tutorial is due, which stops
/// time itself.
class PlayState : public AbstractCodeState {
 public:
  static constexpr const char* PauseAskedVariable = "PauseAsked";

  void OnEnter() override;
};

}  // namespace game
