#include "game/flow/states/HeroHitState.h"

namespace game {

void HeroHitState::OnEnter() {}

}  // namespace game
