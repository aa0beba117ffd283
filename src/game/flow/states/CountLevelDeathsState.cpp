#include "game/flow/states/CountLevelDeathsState.h"

namespace game {

void CountLevelDeathsState::OnEnter() {}

}  // namespace game
