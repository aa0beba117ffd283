/*
 * Ties the hero's component types to the names they are registered under, and adds the graph
 * operation through which a tap reaches the hero. The components go into the registry passed in,
 * while the operation goes into the global graph registry.
 */
#include "game/hero/RegisterHeroComponents.h"

#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroEffect.h"
#include "game/hero/HeroFactory.h"
#include "game/hero/HeroFalling.h"
#include "game/hero/HeroHit2dCollision.h"
#include "game/hero/HeroImpulseRing.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/hero/HeroSkin.h"
#include "game/hero/HeroVisibility.h"
#include "game/progress/RunRecorder.h"
#include "platform/graph/GraphRegistry.h"

namespace game {

void RegisterHeroComponents(platform::ComponentRegistry& registry) {
  registry.Add<components::HeroPhysics>("HeroPhysics");
  registry.Add<components::HeroFactory>("HeroFactory");
  registry.Add<components::HeroJump>("HeroJump");
  registry.Add<components::HeroImpulseRing>("HeroImpulseRing");
  registry.Add<components::HeroFalling>("HeroFalling");
  registry.Add<components::HeroHit2dCollision>("HeroHit2dCollision");
  registry.Add<components::HeroFallGuard>("HeroFallGuard");
  registry.Add<components::HeroCheckpoint>("HeroCheckpoint");
  registry.Add<components::HeroEffect>("HeroEffect");
  registry.Add<components::HeroSkin>("HeroSkin");
  registry.Add<components::HeroVisibility>("HeroVisibility");
  // The tap: the state graph calls it as an operation; the attempt's record counts it here,
  // where a tap becomes the hero's.
  platform::GraphRegistry::Global().AddOperation("HeroJump.OnPlayerInput", [](platform::StateMachine&) {
    // The recorder is optional. It counts the tap before HeroJump judges it, so a tap that leads
    // to no jump or impulse is counted too.
    if (auto* recorder = components::RunRecorder::Current()) recorder->OnTap();
    // The instance is fetched on each tap and not captured, so the operation holds no pointer to
    // one particular hero.
    components::HeroJump::Instance().OnPlayerInput();
  });
}

}  // namespace game
