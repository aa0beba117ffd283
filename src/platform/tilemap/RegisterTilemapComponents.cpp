#include "platform/tilemap/RegisterTilemapComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/tilemap/Tilemap.h"
#include "platform/tilemap/TilemapRenderer.h"

namespace platform {

void RegisterTilemapComponents(ComponentRegistry& registry) {
  registry.Add<Tilemap>("Tilemap");
  registry.Add<TilemapRenderer>("TilemapRenderer");
}

}  // namespace platform
