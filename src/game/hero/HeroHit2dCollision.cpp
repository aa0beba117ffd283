#include "game/hero/HeroHit2dCollision.h"

#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroJump.h"
#include "platform/physics/Collider2D.h"

namespace game::components {

void HeroHit2dCollision::OnTriggerEnter2D(platform::Collider2D& other) {
  if (&other.GetObject() != &HeroJump::Instance().GetObject()) return;
  StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnHeroHit);
}

}  // namespace game::components
