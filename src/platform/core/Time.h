#pragma once
#include <cstdint>

namespace platform {

/// The current engine's clocks, for code that has no engine at hand.
struct Time {
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float TimeScale();
  static void SetTimeScale(float scale);
  static double GameTime();
  static double RealTime();
  static uint64_t FrameCount();
};

}  // namespace platform
