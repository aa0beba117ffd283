#include "game/flow/states/ThankYouState.h"

namespace game {

void ThankYouState::OnEnter() {}
void ThankYouState::OnExit() {}

}  // namespace game
