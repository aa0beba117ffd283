#include <gtest/gtest.h>

#include "platform/render/Curve.h"

namespace {

TEST(CurveTest, EvaluatesThroughKeysAndHoldsBeyondThem) {
  auto line = platform::Curve::Linear({{2, 1}, {1, 0}});  // out of order on purpose
  struct Case {
    float t, expected;
  };
  for (const Case& c : {Case{-5, 0}, Case{1, 0}, Case{1.25f, 0.25f}, Case{1.5f, 0.5f}, Case{2, 1}, Case{9, 1}}) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(line.Evaluate(c.t), c.expected, 1e-5f);
  }
  EXPECT_EQ(platform::Curve().Evaluate(3), 0);
  // Flat tangents ease in and out: symmetric about the middle.
  platform::Curve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  EXPECT_NEAR(ease.Evaluate(0.25f) + ease.Evaluate(0.75f), 1, 1e-5f);
}

}  // namespace
