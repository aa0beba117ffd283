/*
 * Pins down the edge behaviour of small numeric helpers: comparison near zero, clamping, angles,
 * undefined values, axis alignment and bit tests. Most tests walk a table of inputs and expected
 * results and print the input on failure. The comparison tests depend on the processor keeping
 * subnormal floats, which is a setting of the running thread, so the test that changes it restores
 * it before it reports.
 */
#include "game/utils/MathUtility.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace game::utils {
namespace {

// The smallest positive float, 2^-149. Multiples of it count exact steps away from zero.
constexpr float Tiny = std::numeric_limits<float>::denorm_min();

TEST(MathUtilityTest, EpsilonScaledIsEightSmallestSubnormals) {
  // Fatal, because the value below is itself subnormal and means nothing where such values are
  // flushed to zero.
  ASSERT_TRUE(MathUtility::SubnormalsSupported());
  // 2^-146 is 8 * 2^-149, so eight of the smallest steps.
  EXPECT_EQ(MathUtility::EpsilonScaled(), std::ldexp(1.0f, -146));
}

#if defined(__SSE__)
TEST(MathUtilityTest, SubnormalDetectionSeesFlushToZeroAtRunTime) {
  // The control register belongs to the thread, so leaving it changed would affect tests that run
  // later.
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved | 0x8040);  // flush-to-zero and denormals-are-zero
  const bool supported = MathUtility::SubnormalsSupported();
  // Restored before the check, so that the reporting code and whatever follows run with the usual
  // settings.
  _mm_setcsr(saved);
  EXPECT_FALSE(supported);
}
#endif

TEST(MathUtilityTest, ApproximatelyIsStrictlyBelowEpsilon) {
  struct Case { float a, b; bool expected; };
  // Seven steps from zero pass and eight fail, since the limit itself is excluded. Next to 1,
  // neighbouring floats are already 2^-23 apart, far above the limit, so there only equal values
  // pass.
  const std::vector<Case> cases = {
      {0, 0, true}, {0, -0.0f, true}, {0, 7 * Tiny, true}, {-7 * Tiny, 0, true},
      {0, 8 * Tiny, false}, {1, 1 + std::numeric_limits<float>::epsilon(), false},
  };
  for (auto c : cases) {
    EXPECT_EQ(MathUtility::Approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
    EXPECT_EQ(MathUtility::ApproximatelyZero(c.b - c.a), c.expected) << c.b - c.a;
  }
}

TEST(MathUtilityTest, ClampTestsTheUpperBoundFirst) {
  // The last two rows have min above max, which shows the order of the tests. 4 in [5, 3] exceeds
  // 3 and gives 3 at once. 2 does not exceed 3, is then found below 5 and gives 5.
  struct Case { double input, min, max, expected; };
  for (auto c : std::vector<Case>{{1.5, 1, 2, 1.5}, {0, 1, 2, 1}, {3, 1, 2, 2}, {4, 5, 3, 3}, {2, 5, 3, 5}})
    EXPECT_EQ(MathUtility::Clamp(c.input, c.min, c.max), c.expected)
        << c.input << " in [" << c.min << ", " << c.max << "]";
}

TEST(MathUtilityTest, ShortestAngleDistanceOnACircle) {
  struct Case { double start, end, expected; };
  // From 350 to 10 the plain difference is -340, and adding a full turn gives 20. From 0 to 181 it
  // is 181 - 360 = -179. An exact half turn keeps its sign, so 180 and -180 both occur, and 0 to
  // -540 gives -540 + 360 = -180.
  const std::vector<Case> cases = {
      {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, -180}, {0, 181, -179},
      {0, 0, 0}, {5, 725, 0}, {0, -540, -180}, {90, 45, -45},
  };
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.end);
    // Half and full turn are arguments, so the caller chooses the unit.
    EXPECT_DOUBLE_EQ(MathUtility::ShortestAngleDistance(c.start, c.end, 180.0, 360.0), c.expected);
    EXPECT_FLOAT_EQ(MathUtility::ShortestAngleDistance(static_cast<float>(c.start), static_cast<float>(c.end), 180.0f,
                                                       360.0f),
                    static_cast<float>(c.expected));
  }
}

TEST(MathUtilityTest, IsUndefinedMeansNaNOrInfinity) {
  using L = std::numeric_limits<float>;
  struct Case { float value; bool expected; };
  for (auto c : std::vector<Case>{{L::quiet_NaN(), true}, {-L::quiet_NaN(), true}, {L::infinity(), true},
                                  {-L::infinity(), true}, {L::max(), false}, {0, false}, {Tiny, false}})
    EXPECT_EQ(MathUtility::IsUndefined(c.value), c.expected) << c.value;
}

TEST(MathUtilityTest, IsAxisAlignedAllowsOneNonZeroComponent) {
  struct Case { platform::Vector3 v; bool expected; };
  // The zero vector counts as aligned. Components are compared with zero exactly, so even 1e-30
  // beside a 2 is enough to fail.
  const std::vector<Case> cases = {
      {{0, 0, 0}, true}, {{-3, 0, 0}, true}, {{0, 0, 5}, true}, {{1, 1, 0}, false},
      {{0, 1, 1}, false}, {{1, 0, 1}, false}, {{0, 2, 1e-30f}, false},
  };
  for (auto c : cases)
    EXPECT_EQ(MathUtility::IsAxisAligned(c.v), c.expected) << c.v.x << ", " << c.v.y << ", " << c.v.z;
}

TEST(MathUtilityTest, BitTests) {
  struct Case { int32_t value; bool powerOfTwo; int32_t firstFlag; };
  // The index is that of the lowest set bit: 12 is binary 1100 and gives 2. An index of 0 is
  // ambiguous, since it is the answer both for 0 and for odd values. INT32_MIN has a single bit
  // set, number 31, but is negative and so no positive power of two.
  const std::vector<Case> cases = {
      {0, false, 0}, {1, true, 0}, {2, true, 1}, {3, false, 0}, {12, false, 2},
      {1 << 30, true, 30}, {-1, false, 0}, {-2, false, 1}, {INT32_MIN, false, 31},
  };
  for (auto c : cases) {
    EXPECT_EQ(MathUtility::IsPositivePowerOfTwo(c.value), c.powerOfTwo) << c.value;
    EXPECT_EQ(MathUtility::FirstActiveFlagIndex(c.value), c.firstFlag) << c.value;
  }
}

}  // namespace
}  // namespace game::utils
