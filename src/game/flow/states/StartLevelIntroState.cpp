#include "game/flow/states/StartLevelIntroState.h"

namespace game {

void StartLevelIntroState::OnEnter() {}

}  // namespace game
