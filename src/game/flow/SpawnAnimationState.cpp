/*
 * Raises OnSpawnAnimationEnd through the StateGraphManager singleton, whose Instance() throws when
 * no manager is alive.
 */
#include "game/flow/SpawnAnimationState.h"

#include "game/flow/StateGraphManager.h"

namespace game::animation {

void SpawnAnimationState::OnStateExit(platform::Animator&) {
  components::StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnSpawnAnimationEnd);
}

}  // namespace game::animation
