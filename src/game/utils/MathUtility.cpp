#include "game/utils/MathUtility.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace game::utils {
namespace {

template <class F>
F ShortestDistance(F start, F end, F halfMax, F max) {
  F d = end - start;
  if (d == 0) return 0;
  F m = std::fmod(std::fabs(d), max);
  F r = m > halfMax ? -(max - m) : m;
  return d < 0 ? -r : r;
}

}  // namespace

bool MathUtility::SubnormalsSupported() {
  // volatile keeps the compiler from folding these at build time; the processor must do them.
  // Flush-to-zero shows in the halved result, denormals-are-zero in the comparison.
  volatile float smallestNormal = std::numeric_limits<float>::min();
  volatile float smallestSubnormal = std::numeric_limits<float>::denorm_min();
  float half = smallestNormal / 2;
  return half != 0 && smallestSubnormal > 0;
}

float MathUtility::EpsilonScaled() {
  static const float epsilon = 8 * (SubnormalsSupported() ? std::numeric_limits<float>::denorm_min()
                                                          : std::numeric_limits<float>::min());
  return epsilon;
}

bool MathUtility::Approximately(float a, float b) { return std::fabs(b - a) < EpsilonScaled(); }
bool MathUtility::ApproximatelyZero(float a) { return std::fabs(a) < EpsilonScaled(); }

double MathUtility::Clamp(double input, double min, double max) {
  if (input > max) return max;
  if (input < min) return min;
  return input;
}

double MathUtility::ShortestAngleDistance(double start, double end, double halfMax, double max) {
  return ShortestDistance(start, end, halfMax, max);
}

float MathUtility::ShortestAngleDistance(float start, float end, float halfMax, float max) {
  return ShortestDistance(start, end, halfMax, max);
}

bool MathUtility::IsUndefined(float value) {
  constexpr uint32_t exponent = 0x7F800000u;
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);  // the browser's library has no std::bit_cast
  return (bits & exponent) == exponent;
}

bool MathUtility::IsAxisAligned(platform::Vector3 v) {
  float eps = EpsilonScaled();
  return std::fabs(v.x * v.y) < eps && std::fabs(v.y * v.z) < eps && std::fabs(v.z * v.x) < eps;
}

bool MathUtility::IsPositivePowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

int32_t MathUtility::FirstActiveFlagIndex(int32_t value) {
  if (value == 0) return 0;
  return std::countr_zero(static_cast<uint32_t>(value));
}

}  // namespace game::utils
