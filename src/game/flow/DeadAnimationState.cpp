/*
 * Raises OnDeadAnimationEnd through the StateGraphManager singleton, whose Instance() throws when
 * no manager is alive.
 */
#include "game/flow/DeadAnimationState.h"

#include "game/flow/StateGraphManager.h"

namespace game::animation {

void DeadAnimationState::OnStateExit(platform::Animator&) {
  components::StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnDeadAnimationEnd);
}

}  // namespace game::animation
