/*
 * Runs float and int tweens as routines on an engine and checks the values their callbacks
 * receive. A test starts a tween on a new host component, collects the callback's arguments in a
 * local vector, steps time through the fixture and compares the vector with the expected values.
 * The callback holds a reference to that vector, so the stepping has to happen while the vector is
 * in scope. A routine count of zero shows that a finished tween leaves nothing running.
 */
#include "game/utils/Tweens.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace game::utils {
namespace {

using platform::Component;
using platform::SceneObject;

class TweensTest : public testing_support::EngineFixture {
 protected:
  Component& Host() { return SceneObject::Create("host").AddComponent<Component>(); }
};

TEST_F(TweensTest, NoTimeGivesTheEndValueOnceWithoutWaiting) {
  for (float timeSec : {0.0f, -1.0f}) {
    SCOPED_TRACE(timeSec);
    std::vector<float> floats;
    std::vector<int> ints;
    Component& host = Host();
    host.StartRoutine(Tweens::Float(0, 10, timeSec, [&floats](float v) { floats.push_back(v); }));
    host.StartRoutine(Tweens::Int(3, -7, timeSec, [&ints](int v) { ints.push_back(v); }));
    // No step has been taken yet: the single call comes from inside StartRoutine, and the routine
    // is already gone when it returns.
    EXPECT_EQ(floats, std::vector<float>{10});
    EXPECT_EQ(ints, std::vector<int>{-7});
    EXPECT_EQ(engine().Routines().Count(), 0u);
  }
}

TEST_F(TweensTest, AFloatTweenRisesFromItsStartToItsEndOverTheTime) {
  std::vector<float> values;
  Host().StartRoutine(Tweens::Float(0, 10, 1, [&values](float v) { values.push_back(v); }));
  StepSeconds(0.9);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.front(), 0);
  EXPECT_LT(values.back(), 10);
  StepSeconds(0.2);
  EXPECT_EQ(values.back(), 10);
  EXPECT_EQ(engine().Routines().Count(), 0u);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i - 1], values[i]) << i;
}

TEST_F(TweensTest, AnIntTweenStaysShortOfItsEndUntilTheLastCall) {
  for (int to : {10, -10}) {
    SCOPED_TRACE(to);
    std::vector<int> values;
    Host().StartRoutine(Tweens::Int(0, to, 1, [&values](int v) { values.push_back(v); }));
    StepSeconds(1.1);
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), to);
    // Leaves out the last value, which is the end itself. Absolute values let the same checks
    // serve both directions.
    for (size_t i = 1; i + 1 < values.size(); ++i) {
      EXPECT_LT(std::abs(values[i]), 10) << i;
      EXPECT_LE(std::abs(values[i - 1]), std::abs(values[i])) << i;
    }
  }
}

TEST_F(TweensTest, IntValuesAreTruncatedTowardZero) {
  engine().SetFixedDeltaTime(0.25f);  // t = 0, 0.25, 0.5, 0.75 exactly
  struct Case {
    int from, to;
    std::vector<int> values;
  };
  // Each row holds four stepped values and then the end. For -3 to 4 the span is 7, so -3 + 7 *
  // 0.25 = -1.25 becomes -1 and -3 + 7 * 0.75 = 2.25 becomes 2.
  const Case cases[] = {
      {0, 10, {0, 2, 5, 7, 10}},
      {0, -10, {0, -2, -5, -7, -10}},
      {-3, 4, {-3, -1, 0, 2, 4}},  // -1.25 and 0.5: not floored, not rounded
      {5, 5, {5, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    std::vector<int> values;
    Host().StartRoutine(Tweens::Int(c.from, c.to, 1, [&values](int v) { values.push_back(v); }));
    StepSeconds(1.5);
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(TweensTest, TimeAdvancesByTheFixedStepWhateverTheWait) {
  std::vector<float> values;
  Host().StartRoutine(Tweens::Float(0, 1, 0.1f, [&values](float v) { values.push_back(v); }, platform::Seconds(0.5)));
  StepSeconds(0.6);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[1], 0.2f, 1e-5);  // half a second waited, one fixed step counted
  // At 1.6 s the waits ending at 0.5, 1.0 and 1.5 are over: the start value plus three more makes
  // four. Progress is 0.2 per wait, so this 0.1 s tween takes about five waits.
  StepSeconds(1.0);
  EXPECT_EQ(values.size(), 4u);
  StepSeconds(2.0);
  EXPECT_EQ(values.back(), 1);
  EXPECT_EQ(engine().Routines().Count(), 0u);
}

}  // namespace
}  // namespace game::utils
