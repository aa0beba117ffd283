#pragma once
#include <cstdint>

#include "platform/core/Vector.h"

namespace game::utils {

/// Tolerance tests, angle distance and bit tests for the geometry code.
class MathUtility {
 public:
  MathUtility() = delete;

  /// Eight times the smallest float tolerance the processor offers: 2^-146 where subnormal
  /// floats are kept, 8 x the smallest normal float where they are flushed to zero. Measured
  /// once, at first use.
  static float EpsilonScaled();
  /// Whether the processor currently keeps subnormal floats (no flush-to-zero or
  /// denormals-are-zero mode). Measured afresh on every call.
  static bool SubnormalsSupported();

  /// |b - a| < EpsilonScaled().
  static bool Approximately(float a, float b);
  /// |a| < EpsilonScaled().
  static bool ApproximatelyZero(float a);

  /// max if input > max, else min if input < min, else input: the upper bound is tested first,
  /// so with min > max the result is max (Maths::Clamp gives min there).
  static double Clamp(double input, double min, double max);

  /// The signed distance from start to end on a circle of size max: with d = end - start and
  /// m = |d| mod max, r = -(max - m) when m > halfMax, else m; the result is r with the sign
  /// of d (0 when d is 0). With max 360 and halfMax 180, the signed turn of at most half a
  /// circle; m equal to halfMax is not folded.
  static double ShortestAngleDistance(double start, double end, double halfMax, double max);
  static float ShortestAngleDistance(float start, float end, float halfMax, float max);

  /// NaN or an infinity: all exponent bits set. Tests the bits, so fast-math cannot fold it.
  static bool IsUndefined(float value);
  /// Each of |x*y|, |y*z|, |z*x| below EpsilonScaled(): at most one component is non-zero.
  static bool IsAxisAligned(platform::Vector3 v);
  /// value > 0 and value has a single bit set.
  static bool IsPositivePowerOfTwo(int32_t value);
  /// The index (0 to 31) of the lowest set bit; 0 when value is 0.
  static int32_t FirstActiveFlagIndex(int32_t value);
};

}  // namespace game::utils
