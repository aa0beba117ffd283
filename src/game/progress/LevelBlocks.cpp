#include "game/progress/LevelBlocks.h"

#include <vector>

#include "game/progress/BlockGroup.h"
#include "game/progress/GameMode.h"
#include "game/progress/GameStatus.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/tilemap/Tilemap.h"

namespace game::components {

void LevelBlocks::Describe(platform::Fields<LevelBlocks>& f) {
  f.Add("tilemapTag", &LevelBlocks::tilemapTag)
      .Add("forceRewarded", &LevelBlocks::forceRewarded)
      .Add("forceHard", &LevelBlocks::forceHard);
}

GameMode LevelBlocks::ChosenMode() const {
  if (platform::Application::IsPlaying()) return GameStatus::Instance().Mode;
  if (forceRewarded) return GameMode::Rewarded;
  if (forceHard) return GameMode::Hard;
  return GameMode::Regular;
}

void LevelBlocks::TileAll() {
  GameMode mode = ChosenMode();
  std::vector<BlockGroup*> groups = GetObject().GetComponentsInChildren<BlockGroup>(true);
  // Every group that is off goes first: a group inside one that is on would otherwise take
  // away, after the outer group painted them, cells that blocks staying on share with it.
  for (BlockGroup* group : groups)
    if (!group->IsOn(mode)) group->Off();
  for (BlockGroup* group : groups)
    if (group->IsOn(mode)) group->TileMode();
}

bool LevelBlocks::HasRewardedBlocks() const {
  for (BlockGroup* group : GetObject().GetComponentsInChildren<BlockGroup>(true))
    if (group->isRewarded) return true;
  return false;
}

void LevelBlocks::BuildMode() {
  if (platform::SceneObject* holder = platform::Engine::Current().FindWithTag(tilemapTag))
    if (auto* tilemap = holder->GetComponent<platform::Tilemap>()) tilemap->ClearAllTiles();
  for (BlockGroup* group : GetObject().GetComponentsInChildren<BlockGroup>(true)) group->BuildMode();
}

}  // namespace game::components
