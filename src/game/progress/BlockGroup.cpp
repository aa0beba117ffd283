#include "game/progress/BlockGroup.h"

#include "game/level_objects/blocks/AutoBlock.h"
#include "game/progress/GameMode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"

namespace game::components {

namespace {

void SetDisplay(AutoBlock& block, bool shown) {
  if (platform::Renderer* display = block.Display()) display->SetEnabled(shown);
}

void SetCollider(AutoBlock& block, bool on) {
  if (platform::Collider2D* collider = block.Collider()) collider->SetEnabled(on);
}

}  // namespace

void BlockGroup::Describe(platform::Fields<BlockGroup>& f) {
  f.Add("isRegular", &BlockGroup::isRegular).Add("isRewarded", &BlockGroup::isRewarded).Add("isHard", &BlockGroup::isHard);
}

bool BlockGroup::IsOn(GameMode mode) const {
  switch (mode) {
    case GameMode::Regular: return isRegular;
    case GameMode::Rewarded: return isRewarded;
    case GameMode::Hard: return isHard;
  }
  return false;
}

void BlockGroup::TileMode() {
  // The neighbour probes must see blocks where layout has just put them.
  platform::Physics2D::SyncTransforms();
  for (AutoBlock* block : GetObject().GetComponentsInChildren<AutoBlock>(true)) {
    if (block->off) continue;
    SetDisplay(*block, false);
    SetCollider(*block, true);
    block->Tiling();
  }
}

void BlockGroup::Off() {
  for (AutoBlock* block : GetObject().GetComponentsInChildren<AutoBlock>(true)) {
    block->RemoveTiles();  // painted by an enclosing group that is on
    block->off = true;
    SetDisplay(*block, false);
    SetCollider(*block, false);
  }
}

void BlockGroup::BuildMode() {
  for (AutoBlock* block : GetObject().GetComponentsInChildren<AutoBlock>(true)) {
    block->off = false;
    SetDisplay(*block, true);
    SetCollider(*block, true);
    block->ClearTiling();
  }
}

}  // namespace game::components
