#pragma once
#include <functional>
#include <optional>

#include "platform/async/Routine.h"
#include "platform/async/Wait.h"

namespace game::utils {

/// Frame-stepped routines that move a value from `from` to `to` over timeSec seconds, for the
/// calling component to run. lambda gets the value at each step and `to` exactly at the end;
/// between steps the routine waits for instruction (by default the next fixed step). Time
/// advances by the engine's fixed step length per step whatever the wait, so a tween is as
/// long in steps as timeSec is in fixed steps. timeSec <= 0 calls lambda once with `to`.
class Tweens {
 public:
  Tweens() = delete;

  static platform::Routine Float(float from, float to, float timeSec, std::function<void(float)> lambda,
                                 std::optional<platform::Wait> instruction = std::nullopt);
  /// Values in between are computed in floats and truncated toward zero.
  static platform::Routine Int(int from, int to, float timeSec, std::function<void(int)> lambda,
                               std::optional<platform::Wait> instruction = std::nullopt);
};

}  // namespace game::utils
