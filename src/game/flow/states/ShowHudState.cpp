#include "game/flow/states/ShowHudState.h"

namespace game {

void ShowHudState::OnEnter() {}

}  // namespace game
