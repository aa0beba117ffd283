#include "game/flow/states/LevelEndAdState.h"

#include "game/flow/StateGraphManager.h"

namespace game {

// Until an ad service is in the game no ad or offer is ever due: the level end goes on.
void LevelEndAdState::OnEnter() {
  components::StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnDonateAdSkip);
}

void LevelEndAdState::OnExit() {}

}  // namespace game
