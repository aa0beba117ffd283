#include "game/flow/states/ChangeSoundState.h"

namespace game {

void ChangeSoundState::OnEnter() {}

}  // namespace game
