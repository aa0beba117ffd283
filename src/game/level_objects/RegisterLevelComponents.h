#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

/// Registers the level objects (blocks, zones, lava, the camera and the level's opening and
/// closing), the level building kinds (LevelManager, LevelBlocks, BlockGroup), the interface
/// root (UiController), and the SiblingRuleTile tile kind.
void RegisterLevelComponents(platform::ComponentRegistry& registry);

}  // namespace game
