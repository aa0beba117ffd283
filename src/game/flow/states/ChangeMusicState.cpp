#include "game/flow/states/ChangeMusicState.h"

namespace game {

void ChangeMusicState::OnEnter() {}

}  // namespace game
