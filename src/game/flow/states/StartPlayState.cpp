#include "game/flow/states/StartPlayState.h"

namespace game {

void StartPlayState::OnEnter() {}

}  // namespace game
