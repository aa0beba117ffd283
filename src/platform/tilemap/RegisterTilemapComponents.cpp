#include "platform/tilemap/RegisterTilemapComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/tilemap/Tilemap.h"

namespace platform {

void RegisterTilemapComponents(ComponentRegistry& registry) { registry.Add<Tilemap>("Tilemap"); }

}  // namespace platform
