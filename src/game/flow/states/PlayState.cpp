#include "game/flow/states/PlayState.h"

namespace game {

void PlayState::OnEnter() {}

}  // namespace game
