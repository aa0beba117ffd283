#include "game/flow/states/DonationGivenState.h"

#include "game/progress/GameStatus.h"

namespace game {

// The analytics event of disabled ads comes with the analytics client.
void DonationGivenState::OnEnter() { components::GameStatus::Instance().DisableAds(); }

}  // namespace game
