#pragma once
#include "game/level_objects/blocks/JumpBlock.h"
#include "platform/core/Ref.h"

namespace game::components {

class AutoBlock;

/// A jump block shaped as a right triangle: its sloped face and the leg under it throw the
/// hero straight out of the face touched; the vertical back side acts as a plain jump block.
class JumpDiagonal : public JumpBlock {
 public:
  static void Describe(platform::Fields<JumpDiagonal>& f);

  void SendImpulse(HeroPhysics& hero, platform::Vector2 normal) override;

  void Awake() override;

 private:
  platform::Ref<AutoBlock> m_AutoBlock;
};

}  // namespace game::components
