#include "game/flow/states/DonationGivenState.h"

namespace game {

void DonationGivenState::OnEnter() {}

}  // namespace game
