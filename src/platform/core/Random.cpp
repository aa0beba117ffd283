/*
 * Draws numbers and colours from one shared generator. Its seed is fixed, so runs that make the
 * same calls get the same results until Seed is called.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <random>

namespace platform {
namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0x5eed);
  return generator;
}

// 24 random bits: every float in [0, 1] this yields is exact.
float Unit() { return static_cast<float>(Generator()() >> 40) / static_cast<float>((1u << 24) - 1); }

}  // namespace

void Random::Seed(uint64_t seed) { Generator().seed(seed); }

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because a span such as INT32_MIN to INT32_MAX overflows 32-bit signed
  // arithmetic.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw unbiased for spans that don't divide 2^64.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Generator()(); while (r >= limit);
  return static_cast<int32_t>(minInclusive + static_cast<int64_t>(r % span));
}

// Unlike the integer overload, this one can return max, since Unit reaches 1.
float Random::Range(float min, float max) { return min + (max - min) * Unit(); }

float Random::Value() { return Unit(); }

Color Random::ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax) {
  float h = Range(hueMin, hueMax), s = Range(satMin, satMax), v = Range(valMin, valMax);
  // Hue wraps around: 1.25 becomes 0.25, then 1.5, so sector 1 with f = 0.5; full saturation and
  // value then give {0.5, 1, 0}.
  h = (h - std::floor(h)) * 6.0f;
  // A tiny negative hue can round up to exactly 6 above; the remainder brings it back to sector 0.
  int sector = static_cast<int>(h) % 6;
  float f = h - std::floor(h);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

}  // namespace platform
