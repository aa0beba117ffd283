#include "game/flow/states/TutorialState.h"

namespace game {

void TutorialState::OnEnter() {}
void TutorialState::OnExit() {}

}  // namespace game
