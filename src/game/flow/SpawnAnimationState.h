#pragma once
#include "platform/render/AnimatorStateHook.h"

namespace game::animation {

/// On the hero's spawn animation state: leaving it tells the graph the animation ended.
class SpawnAnimationState : public platform::AnimatorStateHook {
 public:
  void OnStateExit(platform::Animator& animator) override;
};

}  // namespace game::animation
