/*
 * Gives tests simple component types to import level data into, and registers them by name in the
 * global component registry. Each type holds fields with defaults, and those with fields list them
 * in a static Describe, which ties a data key to a member. RegisterLevelStandIns adds the physics
 * kinds first, then each type here whose name is still free, and last a Hero template. A kind
 * registered earlier under the same name therefore stays in place. Registry and templates are
 * shared state, so call it before loading data that uses these names.
 */
#pragma once
// Stand-ins for the level-object components, with the fields the kinds table maps, so that
// imports can be checked before (and independently of) the real components.
#include "platform/core/Component.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/tilemap/TileLibrary.h"

namespace level_test {

using platform::Fields;
using platform::Vector2;

struct LevelBlocks : platform::Component {
  std::string tilemapTag = "MainTilemap";
  bool forceRewarded = false, forceHard = false;
  static void Describe(Fields<LevelBlocks>& f) {
    // The string is the key that data uses, and the member pointer says where the value goes. The
    // two are matched by hand, so renaming a member does not rename its key.
    f.Add("tilemapTag", &LevelBlocks::tilemapTag).Add("forceRewarded", &LevelBlocks::forceRewarded).Add("forceHard", &LevelBlocks::forceHard);
  }
};
struct BlockGroup : platform::Component {
  // The flags are independent: setting isHard to true leaves isRegular at its default of true
  // unless that is set as well.
  bool isRegular = true, isRewarded = false, isHard = false;
  static void Describe(Fields<BlockGroup>& f) {
    f.Add("isRegular", &BlockGroup::isRegular).Add("isRewarded", &BlockGroup::isRewarded).Add("isHard", &BlockGroup::isHard);
  }
};
struct AutoBlock : platform::Component {
  // The defaults describe a single cell at the origin, so data that gives no size still yields a
  // block of 1 by 1, not an empty one.
  int x = 0, y = 0, width = 1, height = 1;
  bool flipX = false, flipY = false;
  platform::TileRef terrainTiles, separateTiles, singleTiles;
  static void Describe(Fields<AutoBlock>& f) {
    f.Add("x", &AutoBlock::x).Add("y", &AutoBlock::y).Add("width", &AutoBlock::width).Add("height", &AutoBlock::height);
    f.Add("flipX", &AutoBlock::flipX).Add("flipY", &AutoBlock::flipY);
    f.Add("terrainTiles", &AutoBlock::terrainTiles).Add("separateTiles", &AutoBlock::separateTiles).Add("singleTiles", &AutoBlock::singleTiles);
  }
};
struct RegularBlock : platform::Component {
  // The key is impulseBase here, while the four impulse types that follow use impulse, so their
  // data is not interchangeable with this one's.
  Vector2 impulseBase;
  static void Describe(Fields<RegularBlock>& f) { f.Add("impulseBase", &RegularBlock::impulseBase); }
};
struct JumpBlock : platform::Component {
  Vector2 impulse;
  static void Describe(Fields<JumpBlock>& f) { f.Add("impulse", &JumpBlock::impulse); }
};
struct JumpDiagonal : platform::Component {
  Vector2 impulse;
  static void Describe(Fields<JumpDiagonal>& f) { f.Add("impulse", &JumpDiagonal::impulse); }
};
struct PushForward : platform::Component {
  Vector2 impulse;
  static void Describe(Fields<PushForward>& f) { f.Add("impulse", &PushForward::impulse); }
};
struct PushImpulseTrigger : platform::Component {
  Vector2 impulse;
  static void Describe(Fields<PushImpulseTrigger>& f) { f.Add("impulse", &PushImpulseTrigger::impulse); }
};
struct RepeatAutoSize : platform::Component {
  // Same position and size fields as AutoBlock, but with a single flip flag in place of flipX and
  // flipY.
  int x = 0, y = 0, width = 1, height = 1;
  bool flip = false;
  static void Describe(Fields<RepeatAutoSize>& f) {
    f.Add("x", &RepeatAutoSize::x).Add("y", &RepeatAutoSize::y).Add("width", &RepeatAutoSize::width);
    f.Add("height", &RepeatAutoSize::height).Add("flip", &RepeatAutoSize::flip);
  }
};
struct SpeedResetTrigger : platform::Component {
  bool resetVelocity = true, disableForwardImpulse = true;
  static void Describe(Fields<SpeedResetTrigger>& f) {
    f.Add("resetVelocity", &SpeedResetTrigger::resetVelocity).Add("disableForwardImpulse", &SpeedResetTrigger::disableForwardImpulse);
  }
};
struct CheckpointTrigger : platform::Component {
  bool isSpawnRightDirection = true;
  static void Describe(Fields<CheckpointTrigger>& f) { f.Add("isSpawnRightDirection", &CheckpointTrigger::isSpawnRightDirection); }
};
struct SpawnPosition : platform::Component {
  // A Ref, not a raw pointer, so it tests false when it has no living target.
  platform::Ref<platform::SceneObject> spawnPoint;
  int spawnX = 0, spawnY = 0;
  static void Describe(Fields<SpawnPosition>& f) {
    f.Add("spawnPoint", &SpawnPosition::spawnPoint).Add("spawnX", &SpawnPosition::spawnX).Add("spawnY", &SpawnPosition::spawnY);
  }
};
struct LavaLift : platform::Component {
  float liftSpeed = 0;
  bool enable = false;
  static void Describe(Fields<LavaLift>& f) { f.Add("liftSpeed", &LavaLift::liftSpeed).Add("enable", &LavaLift::enable); }
};
// These three add no fields and no Describe of their own: what matters is that the component is
// present on an object.
struct LevelEndTrigger : platform::Component {};
struct LavaCheckpoint : platform::Component {};
struct HeroHit2dCollision : platform::Component {};

// The check goes by name, not by type. If any kind already answers to the name, T is not added,
// which also makes a second call with the same name do nothing.
template <class T>
void AddIfMissing(platform::ComponentRegistry& r, const char* name) {
  if (!r.Find(name)) r.Add<T>(name);
}

/// Registers the stand-ins (where no real kind of that name exists), the physics colliders
/// and a "Hero" template.
inline void RegisterLevelStandIns() {
  auto& r = platform::ComponentRegistry::Global();
  // Runs on every call, without the missing check that guards the kinds below.
  platform::RegisterPhysicsComponents(r);
  AddIfMissing<LevelBlocks>(r, "LevelBlocks");
  AddIfMissing<BlockGroup>(r, "BlockGroup");
  AddIfMissing<AutoBlock>(r, "AutoBlock");
  AddIfMissing<RegularBlock>(r, "RegularBlock");
  AddIfMissing<JumpBlock>(r, "JumpBlock");
  AddIfMissing<JumpDiagonal>(r, "JumpDiagonal");
  AddIfMissing<PushForward>(r, "PushForward");
  AddIfMissing<PushImpulseTrigger>(r, "PushImpulseTrigger");
  AddIfMissing<RepeatAutoSize>(r, "RepeatAutoSize");
  AddIfMissing<SpeedResetTrigger>(r, "SpeedResetTrigger");
  AddIfMissing<CheckpointTrigger>(r, "CheckpointTrigger");
  AddIfMissing<SpawnPosition>(r, "SpawnPosition");
  AddIfMissing<LevelEndTrigger>(r, "LevelEndTrigger");
  AddIfMissing<LavaLift>(r, "LavaLift");
  AddIfMissing<LavaCheckpoint>(r, "LavaCheckpoint");
  AddIfMissing<HeroHit2dCollision>(r, "HeroHit2dCollision");
  // The smallest template that will do: it carries a name and no components. A Hero defined
  // earlier is kept.
  if (!platform::Templates::Exists("Hero")) platform::Templates::Define("Hero", R"({"name": "Hero"})");
}

}  // namespace level_test
