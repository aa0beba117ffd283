#include "game/flow/states/SpawnStartState.h"

namespace game {

void SpawnStartState::OnEnter() {}

}  // namespace game
