/*
 * Fixes the results of basic float and integer helpers where plain arithmetic would be ambiguous
 * or undefined: signed zero, NaN, ties, values beyond 32 bits and reversed ranges. Tables pair
 * inputs with exact expected values, and the tests share no state beyond two constants.
 */
#include "game/utils/Maths.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace game::utils {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

TEST(MathsTest, SignOfZeroIsPositiveForFloatsAndZeroForInts) {
  // Both zeros give 1 for floats, because -0.0 compares equal to 0. NaN fails every ordered
  // comparison and ends up with the negatives at -1.
  struct Case { float value; int32_t sign; };
  for (auto c : std::vector<Case>{{0.0f, 1}, {-0.0f, 1}, {1e-30f, 1}, {-1e-30f, -1}, {-Inf, -1}, {NaN, -1}})
    EXPECT_EQ(Maths::Sign(c.value), c.sign) << c.value;

  EXPECT_EQ(Maths::Sign(0), 0);
  EXPECT_EQ(Maths::Sign(7), 1);
  EXPECT_EQ(Maths::Sign(INT32_MIN), -1);
}

TEST(MathsTest, FloatToIntConversions) {
  struct Case { float value; int32_t toInt, round, ceiling; };
  // ToInt cuts towards zero, Round sends ties to the even neighbour and Ceiling goes up. So 1.5
  // and 2.5 both round to 2, while -2.9 is cut to -2 but rounds to -3. 2147483520 is the largest
  // float below 2^31, and NaN becomes 0.
  const std::vector<Case> cases = {
      {0.5f, 0, 0, 1},
      {1.5f, 1, 2, 2},
      {2.5f, 2, 2, 3},
      {3.5f, 3, 4, 4},
      {-0.5f, 0, 0, 0},
      {-1.5f, -1, -2, -1},
      {-2.5f, -2, -2, -2},
      {2.4999f, 2, 2, 3},
      {-2.9f, -2, -3, -2},
      // Rounding by floor(x + 0.5) in float gets these two wrong.
      {0.49999997f, 0, 0, 1},
      {8388609.0f, 8388609, 8388609, 8388609},
      {2147483520.0f, 2147483520, 2147483520, 2147483520},
      {-2147483648.0f, INT32_MIN, INT32_MIN, INT32_MIN},
      // Outside the 32-bit range the result saturates instead of being undefined.
      {3e9f, INT32_MAX, INT32_MAX, INT32_MAX},
      {-Inf, INT32_MIN, INT32_MIN, INT32_MIN},
      {NaN, 0, 0, 0},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Maths::ToInt(c.value), c.toInt);
    EXPECT_EQ(Maths::Round(c.value), c.round);
    EXPECT_EQ(Maths::Ceiling(c.value), c.ceiling);
  }
}

TEST(MathsTest, ClampTestsTheLowerBoundFirst) {
  // With min above max the order of the tests shows: 4 in [5, 3] is below 5 and gives 5 at once,
  // while 6 passes that test, exceeds 3 and gives 3.
  struct Case { float value, min, max, expected; };
  for (auto c : std::vector<Case>{{1.5f, 1, 2, 1.5f}, {0, 1, 2, 1}, {3, 1, 2, 2}, {4, 5, 3, 5}, {6, 5, 3, 3}})
    EXPECT_EQ(Maths::Clamp(c.value, c.min, c.max), c.expected) << c.value << " in [" << c.min << ", " << c.max << "]";
}

TEST(MathsTest, LerpClampsTheReceiverFirst) {
  // The factor is held to 0..1 before use, so 1.7 gives the end value 20 and -3 the start value
  // 10. In between, 0.25 gives 10 + 0.25 * 10 = 12.5.
  struct Case { float t, expected; };
  for (auto c : std::vector<Case>{{1.7f, 20}, {-3, 10}, {0, 10}, {0.25f, 12.5f}, {1, 20}})
    EXPECT_EQ(Maths::Lerp(c.t, 10, 20), c.expected) << c.t;
}

TEST(MathsTest, InRangeIsInclusiveAndBetweenIsExclusive) {
  struct Case { float value; bool inRange, between; };
  for (auto c : std::vector<Case>{{1, true, false}, {2, true, false}, {1.5f, true, true}, {0.999f, false, false},
                                  {2.001f, false, false}}) {
    // The two differ only at the limits 1 and 2, which InRange accepts and Between refuses.
    EXPECT_EQ(Maths::InRange(c.value, 1.0f, 2.0f), c.inRange) << c.value;
    EXPECT_EQ(Maths::Between(c.value, 1.0f, 2.0f), c.between) << c.value;
  }
  EXPECT_TRUE(Maths::Between(5, 4, 6));
  EXPECT_FALSE(Maths::Between(7, 4, 6));
}

TEST(MathsTest, AbsOfMostNegativeIntWrapsInsteadOfOverflowing) {
  EXPECT_EQ(Maths::Abs(-5), 5);
  // 2147483648 does not fit in 32 signed bits, so the result stays negative. Callers cannot assume
  // that it is at least 0.
  EXPECT_EQ(Maths::Abs(INT32_MIN), INT32_MIN);
  EXPECT_EQ(Maths::Abs(-0.0f), 0.0f);
  // The comparison above cannot tell -0.0 from 0.0, so the sign bit is checked separately.
  EXPECT_FALSE(std::signbit(Maths::Abs(-0.0f)));
}

}  // namespace
}  // namespace game::utils
