/*
 * Fills the global component registry with the component types of the game and the platform. Each
 * area has its own register function, and this one calls them in turn on the same registry, so the
 * rest of the program needs a single call. RunGame makes that call before it builds the engine and
 * loads the menu scene.
 */
#include "app/GameRegistry.h"

#include "game/ads/RegisterAdsComponents.h"
#include "game/analytics/RegisterAnalyticsComponents.h"
#include "game/flow/RegisterFlowComponents.h"
#include "game/hero/RegisterHeroComponents.h"
#include "game/level_objects/RegisterLevelComponents.h"
#include "game/presentation/sound/RegisterSoundComponents.h"
#include "game/presentation/ui/RegisterInterfaceComponents.h"
#include "game/progress/RegisterProgressComponents.h"
#include "platform/audio/RegisterAudioComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/tilemap/RegisterTilemapComponents.h"
#include "platform/ui/RegisterUiComponents.h"

namespace app {

// A new area needs its header included above and its call added here, or its components stay out
// of the registry.
void RegisterGameComponents() {
  auto& registry = platform::ComponentRegistry::Global();
  game::RegisterProgressComponents(registry);
  game::RegisterFlowComponents(registry);
  game::RegisterHeroComponents(registry);
  platform::RegisterPhysicsComponents(registry);
  platform::RegisterRenderComponents(registry);
  platform::RegisterTilemapComponents(registry);
  platform::RegisterUiComponents(registry);
  game::RegisterLevelComponents(registry);
  platform::RegisterAudioComponents(registry);
  game::RegisterSoundComponents(registry);
  game::RegisterInterfaceComponents(registry);
  game::RegisterAdsComponents(registry);
  game::RegisterAnalyticsComponents(registry);
}

}  // namespace app
