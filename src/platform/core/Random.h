#pragma once
#include <cstdint>

#include "platform/core/Vector.h"

namespace platform {

/// Seedable random numbers for game code. Same seed, same sequence, on every machine
/// (the distributions are our own, not the standard library's).
struct Random {
  static void Seed(uint64_t seed);
  /// An int in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  /// A float in [min, max].
  static float Range(float min, float max);
  /// A float in [0, 1].
  static float Value();
  /// A colour from hue, saturation and value ranges (each in [0, 1]), alpha 1.
  static Color ColorHSV(float hueMin = 0, float hueMax = 1, float satMin = 0, float satMax = 1,
                        float valMin = 0, float valMax = 1);
};

}  // namespace platform
