#include "game/flow/states/ChangeGraphicsState.h"

namespace game {

void ChangeGraphicsState::OnEnter() {}

}  // namespace game
