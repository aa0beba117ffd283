#pragma once

namespace platform {

class Animator;

/// A small object attached to one state of an Animator. The animator calls it when it enters
/// that state and when it leaves it (by a trigger, by the state's length running out, or by
/// Play). Hooks run on the main thread, after the state change; a hook may fire triggers of
/// the same animator. Data names hooks registered with Animator::RegisterHook.
class AnimatorStateHook {
 public:
  virtual ~AnimatorStateHook() = default;
  virtual void OnStateEnter(Animator&) {}
  virtual void OnStateExit(Animator&) {}
};

}  // namespace platform
