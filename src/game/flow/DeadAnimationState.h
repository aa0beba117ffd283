#pragma once
#include "platform/render/AnimatorStateHook.h"

namespace game::animation {

/// On the hero's death animation state: leaving it tells the graph the animation ended.
class DeadAnimationState : public platform::AnimatorStateHook {
 public:
  void OnStateExit(platform::Animator& animator) override;
};

}  // namespace game::animation
