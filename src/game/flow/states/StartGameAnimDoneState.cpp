#include "game/flow/states/StartGameAnimDoneState.h"

namespace game {

void StartGameAnimDoneState::OnEnter() {}

}  // namespace game
