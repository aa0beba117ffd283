/*
 * Binds component types to the string names by which the registry knows them, so a type can be
 * asked for by name instead of by its C++ class. The component entries go into the registry passed
 * in, while the tile kind goes to the tile library through a static call. In the list below, each
 * string is spelled exactly like its class.
 */
#include "game/level_objects/RegisterLevelComponents.h"

#include "game/level_objects/blocks/AutoBlock.h"
#include "game/level_objects/blocks/JumpBlock.h"
#include "game/level_objects/blocks/JumpDiagonal.h"
#include "game/level_objects/blocks/RegularBlock.h"
#include "game/level_objects/blocks/RepeatAutoSize.h"
#include "game/level_objects/blocks/SiblingRuleTile.h"
#include "game/level_objects/camera/CameraFollow.h"
#include "game/level_objects/camera/CameraVelocityScale.h"
#include "game/level_objects/camera/LevelEndTimeline.h"
#include "game/level_objects/camera/LevelStartTimeline.h"
#include "game/level_objects/camera/PostprocessingLevelVolume.h"
#include "game/level_objects/lava/LavaCheckpoint.h"
#include "game/level_objects/lava/LavaLift.h"
#include "game/level_objects/zones/CheckpointTrigger.h"
#include "game/level_objects/zones/LevelEndTrigger.h"
#include "game/level_objects/zones/PushForward.h"
#include "game/level_objects/zones/PushImpulseTrigger.h"
#include "game/level_objects/zones/SpawnPosition.h"
#include "game/level_objects/zones/SpeedResetTrigger.h"
#include "game/presentation/ui/UiController.h"
#include "game/progress/BlockGroup.h"
#include "game/progress/LevelBlocks.h"
#include "game/progress/LevelManager.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterLevelComponents(platform::ComponentRegistry& registry) {
  using namespace components;
  // Takes no registry because tile kinds are kept by platform::TileLibrary, apart from the
  // components.
  SiblingRuleTile::RegisterTileKind();
  // The string is a key separate from the C++ type. Renaming a class leaves the key as it was, and
  // editing the string changes the name under which the type is found.
  registry.Add<AutoBlock>("AutoBlock");
  registry.Add<RepeatAutoSize>("RepeatAutoSize");
  registry.Add<RegularBlock>("RegularBlock");
  registry.Add<JumpBlock>("JumpBlock");
  // JumpDiagonal derives from JumpBlock but needs its own entry and its own Describe, since each
  // Add names one concrete type.
  registry.Add<JumpDiagonal>("JumpDiagonal");
  registry.Add<PushForward>("PushForward");
  registry.Add<PushImpulseTrigger>("PushImpulseTrigger");
  registry.Add<SpeedResetTrigger>("SpeedResetTrigger");
  registry.Add<CheckpointTrigger>("CheckpointTrigger");
  registry.Add<SpawnPosition>("SpawnPosition");
  registry.Add<LevelEndTrigger>("LevelEndTrigger");
  registry.Add<LavaLift>("LavaLift");
  registry.Add<LavaCheckpoint>("LavaCheckpoint");
  registry.Add<CameraFollow>("CameraFollow");
  registry.Add<CameraVelocityScale>("CameraVelocityScale");
  registry.Add<LevelStartTimeline>("LevelStartTimeline");
  registry.Add<LevelEndTimeline>("LevelEndTimeline");
  registry.Add<PostprocessingLevelVolume>("PostprocessingLevelVolume");
  registry.Add<LevelManager>("LevelManager");
  registry.Add<LevelBlocks>("LevelBlocks");
  registry.Add<BlockGroup>("BlockGroup");
  registry.Add<UiController>("UiController");
}

}  // namespace game
