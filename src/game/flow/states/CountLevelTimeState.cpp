#include "game/flow/states/CountLevelTimeState.h"

namespace game {

void CountLevelTimeState::OnEnter() {}

}  // namespace game
