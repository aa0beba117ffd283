#include "app/GameRegistry.h"

#include "game/progress/RegisterProgressComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/tilemap/RegisterTilemapComponents.h"

namespace app {

void RegisterGameComponents() {
  auto& registry = platform::ComponentRegistry::Global();
  game::RegisterProgressComponents(registry);
  platform::RegisterTilemapComponents(registry);
}

}  // namespace app
