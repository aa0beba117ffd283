#pragma once

namespace platform {

class ComponentRegistry;

/// Registers the tilemap's component kinds ("Tilemap").
void RegisterTilemapComponents(ComponentRegistry& registry);

}  // namespace platform
