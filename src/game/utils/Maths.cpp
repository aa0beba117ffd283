#include "game/utils/Maths.h"

#include <cmath>

namespace game::utils {
namespace {

// Casting an out-of-range float to int is undefined behaviour, so clamp to the limits first.
int32_t SaturatedInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

float Maths::Abs(float value) { return std::fabs(value); }

int32_t Maths::Abs(int32_t value) {
  // Negating through unsigned keeps INT32_MIN defined: it wraps to itself.
  return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

float Maths::Max(float value, float other) { return value < other ? other : value; }
float Maths::Min(float value, float other) { return other < value ? other : value; }
int32_t Maths::Max(int32_t value, int32_t other) { return value < other ? other : value; }
int32_t Maths::Min(int32_t value, int32_t other) { return other < value ? other : value; }

int32_t Maths::Sign(float value) { return value >= 0 ? 1 : -1; }
int32_t Maths::Sign(int32_t value) { return (value > 0) - (value < 0); }

float Maths::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Maths::Lerp(float value, float start, float end) {
  return start + (end - start) * Clamp(value, 0, 1);
}

int32_t Maths::ToInt(float value) { return SaturatedInt(value); }

int32_t Maths::Round(float value) {
  // Explicit ties-to-even: std::nearbyint would depend on the current rounding mode. A float's
  // fraction is exact in double, so the 0.5 comparison is exact.
  double d = value;
  double floor = std::floor(d);
  double fraction = d - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0)) floor += 1;
  return SaturatedInt(floor);
}

int32_t Maths::Ceiling(float value) { return SaturatedInt(std::ceil(value)); }

bool Maths::InRange(float value, float min, float max) { return min <= value && value <= max; }

bool Maths::Between(float value, float left, float right) { return left < value && value < right; }
bool Maths::Between(int32_t value, int32_t left, int32_t right) { return left < value && value < right; }

}  // namespace game::utils
