#include "game/flow/states/SpawnFinishState.h"

namespace game {

void SpawnFinishState::OnEnter() {}

}  // namespace game
