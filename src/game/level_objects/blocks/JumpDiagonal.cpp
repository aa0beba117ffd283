/*
 * Replaces the launch rule that JumpBlock's collision handler calls, choosing by the block's flip
 * which side counts as the back.
 */
#include "game/level_objects/blocks/JumpDiagonal.h"

#include "game/hero/HeroPhysics.h"
#include "game/level_objects/blocks/AutoBlock.h"
#include "platform/core/SceneObject.h"

namespace game::components {

void JumpDiagonal::Describe(platform::Fields<JumpDiagonal>& f) { f.Add("impulse", &JumpDiagonal::impulse); }

void JumpDiagonal::Awake() { m_AutoBlock = GetObject().GetComponent<AutoBlock>(); }

void JumpDiagonal::SendImpulse(HeroPhysics& hero, platform::Vector2 normal) {
  bool flipped = m_AutoBlock && m_AutoBlock->FlipX();
  // Unflipped, a normal of (-0.6, -0.8) gives a push of (6000, 8000) with the default impulse,
  // while (1, 0) is the back and goes to JumpBlock.
  if ((flipped && normal.x >= -NormalXMin) || (!flipped && normal.x <= NormalXMin)) {
    hero.SendImpulse({-normal.x * impulse.x, -normal.y * impulse.y});
    return;
  }
  JumpBlock::SendImpulse(hero, normal);
}

}  // namespace game::components
