#pragma once
#include <cstdint>

namespace game::utils {

/// Scalar helpers written as operations on a receiver value (the first argument). Where a rule
/// differs from the standard library's function of the same name, callers rely on this one.
class Maths {
 public:
  Maths() = delete;

  static float Abs(float value);
  /// The value, negated when negative. The most negative int has no positive counterpart and
  /// comes back unchanged (two's-complement wrap) rather than overflowing.
  static int32_t Abs(int32_t value);

  static float Max(float value, float other);
  static float Min(float value, float other);
  static int32_t Max(int32_t value, int32_t other);
  static int32_t Min(int32_t value, int32_t other);

  /// +1 when value >= 0 (so 0 and -0 give +1), else -1; NaN gives -1.
  static int32_t Sign(float value);
  /// -1, 0 or +1.
  static int32_t Sign(int32_t value);

  /// min if value < min, else max if value > max, else value: the lower bound is tested first,
  /// so with min > max the result is min.
  static float Clamp(float value, float min, float max);
  /// start + (end - start) * t, with t the receiver clamped to [0, 1].
  static float Lerp(float value, float start, float end);

  /// Truncated toward zero. Defined for results inside the 32-bit range; outside it the result
  /// saturates to the nearest int limit and NaN gives 0.
  static int32_t ToInt(float value);
  /// The nearest integer, computed in double precision, halves to the even neighbour
  /// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Out of range as for ToInt.
  static int32_t Round(float value);
  /// The smallest integer not below the value. Out of range as for ToInt.
  static int32_t Ceiling(float value);

  /// min <= value <= max, both bounds inclusive.
  static bool InRange(float value, float min, float max);
  /// left < value < right, both bounds exclusive.
  static bool Between(float value, float left, float right);
  static bool Between(int32_t value, int32_t left, int32_t right);
};

}  // namespace game::utils
