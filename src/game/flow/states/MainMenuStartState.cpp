/*
 * Starts the music when the main menu state is entered.
 */
#include "game/flow/states/MainMenuStartState.h"

#include "game/presentation/sound/SoundBank.h"

namespace game {

void MainMenuStartState::OnEnter() { components::SoundBank::Instance().PlayMusic(); }

}  // namespace game
