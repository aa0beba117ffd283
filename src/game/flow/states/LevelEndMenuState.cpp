/*
 * Does nothing on enter; the state is a plain stop in the graph.
 */
#include "game/flow/states/LevelEndMenuState.h"

namespace game {

void LevelEndMenuState::OnEnter() {}

}  // namespace game
