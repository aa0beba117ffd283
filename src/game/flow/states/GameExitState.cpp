/*
 * Asks the engine to quit when the state is entered.
 */
#include "game/flow/states/GameExitState.h"

#include "platform/core/Engine.h"

namespace game {

void GameExitState::OnEnter() { platform::Engine::Current().Quit(); }

}  // namespace game
