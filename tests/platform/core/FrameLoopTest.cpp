/*
 * Checks how real frame time turns into fixed steps, game time, waits and repeated calls, and that
 * the random source can be repeated. A Counter component tallies its callbacks while the tests
 * feed in chosen frame lengths and time scales.
 */
#include <gtest/gtest.h>

#include "platform/async/Routine.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "support/EngineFixture.h"

using platform::Component;
using platform::Routine;
using platform::SceneObject;

namespace {

class FrameLoopTest : public testing_support::EngineFixture {};

struct Counter : Component {
  int fixed = 0, updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};

TEST_F(FrameLoopTest, FixedStepsFollowScaledTimeAndAreCappedPerFrame) {
  auto& c = SceneObject::Create("c").AddComponent<Counter>();
  engine().Step(0.1);  // 5 fixed steps of 0.02
  EXPECT_EQ(c.fixed, 5);
  engine().SetTimeScale(0.5f);
  engine().Step(0.08);  // 0.04 of game time
  EXPECT_EQ(c.fixed, 7);
  engine().SetTimeScale(1);
  engine().SetMaxFixedStepsPerFrame(3);
  engine().Step(0.3);  // a stall: only three are caught up, the backlog is dropped
  EXPECT_EQ(c.fixed, 10);
  // The stall of 0.3 s was worth 15 steps, of which 3 ran. Had the other 12 been kept, this frame
  // would run 3 again instead of 1.
  engine().Step(0.02);
  EXPECT_EQ(c.fixed, 11);
  EXPECT_EQ(c.updates, 4);
}

// The flag behind done is written after the wait, so it must outlive the routine.
Routine WaitGame(double s, bool* done) {
  co_await platform::Seconds(s);
  *done = true;
}
Routine WaitReal(double s, bool* done) {
  co_await platform::RealSeconds(s);
  *done = true;
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsFixedStepsAndGameWaitsButNotRealWaits) {
  auto& c = SceneObject::Create("c").AddComponent<Counter>();
  bool game = false, real = false;
  c.StartRoutine(WaitGame(0.5, &game));
  c.StartRoutine(WaitReal(0.5, &real));
  double gameBefore = engine().GameTime();
  engine().SetTimeScale(0);
  StepSeconds(1.0);
  EXPECT_EQ(c.fixed, 0);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  EXPECT_EQ(engine().GameTime(), gameBefore);
  EXPECT_GT(c.updates, 0);  // frames still run
  engine().SetTimeScale(1);
  StepSeconds(0.6);
  EXPECT_TRUE(game);
}

TEST_F(FrameLoopTest, InvokeRepeatingRunsInGameTimeUntilCancelled) {
  auto& c = SceneObject::Create("c").AddComponent<Counter>();
  int calls = 0;
  c.InvokeRepeating([&] { ++calls; }, 0.5f, 1.0f);
  StepSeconds(0.45);
  EXPECT_EQ(calls, 0);
  StepSeconds(2.1);  // at 0.5, 1.5, 2.5
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(c.IsInvoking());
  c.CancelInvoke();
  // Calls would have come at 3.5 and 4.5 s had the repetition not been cancelled.
  StepSeconds(2);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(c.IsInvoking());
}

TEST_F(FrameLoopTest, RandomIsRepeatableForASeedAndStaysInRange) {
  platform::Random::Seed(42);
  std::vector<int> first;
  // The upper bound is excluded, so the values run from -3 to 3.
  for (int i = 0; i < 50; ++i) first.push_back(platform::Random::Range(-3, 4));
  platform::Random::Seed(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(platform::Random::Range(-3, 4), first[i]);
  for (int v : first) {
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 4);
  }
  // An empty range returns its bound.
  EXPECT_EQ(platform::Random::Range(5, 5), 5);
  auto color = platform::Random::ColorHSV(0, 1, 1, 1, 1, 1);
  // With value fixed at 1, the largest channel is 1 whatever hue is drawn.
  EXPECT_FLOAT_EQ(std::max({color.r, color.g, color.b}), 1.0f);
}

}  // namespace
