/*
 * Raises OnReachExit when the object entering carries the HeroJump that is the registered
 * instance; other colliders, even with a HeroJump of their own, are ignored.
 */
#include "game/level_objects/zones/LevelEndTrigger.h"

#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroJump.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"

namespace game::components {

void LevelEndTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
  auto* jump = other.GetObject().GetComponent<HeroJump>();
  if (!jump || jump != &HeroJump::Instance()) return;
  StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnReachExit);
}

}  // namespace game::components
