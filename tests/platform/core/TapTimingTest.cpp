#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace {

using platform::Engine;
using platform::TapEvent;
using platform::VirtualClock;

// A host's view of the engine: frames of 1/60 s on a virtual clock; before each frame the taps
// whose moment has come are queued with their time stamps, as a window polls its events.
struct Host {
  VirtualClock* clock;
  std::unique_ptr<Engine> engine;
  struct Delivery {
    double time;
    uint64_t step;  // the fixed step the tap acts on
  };
  std::vector<Delivery> delivered;

  Host() {
    auto c = std::make_unique<VirtualClock>();
    clock = c.get();
    engine = std::make_unique<Engine>(std::move(c));
    engine->Tapped().Connect([this](const TapEvent& t) { delivered.push_back({t.time, engine->FixedStepCount() + 1}); });
  }
  void Run(std::vector<double> taps, int frames) {
    size_t next = 0;
    for (int f = 0; f < frames; ++f) {
      clock->Advance(1.0 / 60.0);
      while (next < taps.size() && taps[next] <= clock->Now()) engine->QueueTap({taps[next++]});
      engine->Tick();
    }
  }
};

TEST(TapTiming, ATapActsOnTheStepWhoseTimeItFellIn) {
  // Steps of 0.02 s: step n covers the real time up to 0.02 n.
  struct Case {
    std::vector<double> taps;
    std::vector<uint64_t> steps;
  };
  const Case cases[] = {
      {{0.0199}, {1}},              // just before a step boundary: that step
      {{0.0201}, {2}},              // just after: the next one
      {{0.0399}, {2}},
      {{0.021, 0.025}, {2}},        // two in one step are one tap
      {{0.021, 0.041}, {2, 3}},     // one each
      {{0.0001, 0.0199, 0.0201}, {1, 2}},
      {{0.095}, {5}},               // a step that runs in a later frame than the tap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first tap at " << c.taps.front());
    Host host;
    host.Run(c.taps, 12);
    ASSERT_EQ(host.delivered.size(), c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(host.delivered[i].step, c.steps[i]) << i;
  }
}

TEST(TapTiming, NoTapWaitsPastTheNextStepWhateverTheFrameRate) {
  // At 144, 60 and 30 frames a second a tap never acts later than the step after its moment.
  for (double fps : {144.0, 60.0, 30.0}) {
    SCOPED_TRACE(fps);
    auto c = std::make_unique<VirtualClock>();
    VirtualClock* clock = c.get();
    Engine engine(std::move(c));
    std::vector<std::pair<double, uint64_t>> got;
    engine.Tapped().Connect([&](const TapEvent& t) { got.emplace_back(t.time, engine.FixedStepCount() + 1); });
    std::vector<double> taps;
    for (int k = 0; k < 40; ++k) taps.push_back(0.013 + k * 0.0537);
    size_t next = 0;
    while (clock->Now() < 2.5) {
      clock->Advance(1.0 / fps);
      while (next < taps.size() && taps[next] <= clock->Now()) engine.QueueTap({taps[next++]});
      engine.Tick();
    }
    EXPECT_EQ(engine.FixedStepCount(), 125u);  // 2.5 s of steps of 0.02 s at any frame rate
    ASSERT_EQ(got.size(), taps.size());
    for (auto [time, step] : got) EXPECT_EQ(step, static_cast<uint64_t>(time / 0.02) + 1) << time;
  }
}

TEST(TapTiming, StandingTimeHandsTapsOverAtOnceAndAnAbsentPlayerStopsTheGame) {
  Host host;
  host.engine->SetTimeScale(0);
  host.Run({0.005, 0.006}, 1);
  ASSERT_EQ(host.delivered.size(), 1u);  // one tap, in the frame: no step will come
  EXPECT_EQ(host.engine->FixedStepCount(), 0u);

  host.engine->SetTimeScale(1);
  std::vector<bool> told;
  host.engine->ApplicationPauseChanged().Connect([&](bool paused) { told.push_back(paused); });
  host.engine->SetApplicationPaused(true);
  host.engine->SetApplicationPaused(true);
  double gameTime = host.engine->GameTime();
  uint64_t steps = host.engine->FixedStepCount();
  host.Run({}, 60);
  EXPECT_EQ(host.engine->FixedStepCount(), steps);
  EXPECT_EQ(host.engine->GameTime(), gameTime);
  host.engine->SetApplicationPaused(false);
  host.Run({}, 6);
  EXPECT_GT(host.engine->FixedStepCount(), steps);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace

TEST(TapTiming, TapsQueuedForStepsActOnThoseStepsWhateverTheFrameRate) {
  // A played-back run: the same steps at 144, 60 and 30 frames a second, a pause between
  // (no step runs, no step tap is lost), a step already run ignored, one tap for a step
  // queued twice, and one tap when a player's tap falls on the same step.
  for (double fps : {144.0, 60.0, 30.0}) {
    SCOPED_TRACE(fps);
    auto c = std::make_unique<VirtualClock>();
    VirtualClock* clock = c.get();
    Engine engine(std::move(c));
    std::vector<uint64_t> got;
    engine.Tapped().Connect([&](const TapEvent&) { got.push_back(engine.FixedStepCount() + 1); });
    for (uint64_t step : {3u, 17u, 17u, 40u, 41u, 90u}) engine.QueueTapAtStep(step);
    bool queuedLate = false, paused = false;
    while (clock->Now() < 2.5) {
      clock->Advance(1.0 / fps);
      if (!paused && engine.FixedStepCount() >= 20) {
        paused = true;
        engine.SetTimeScale(0);
        for (int i = 0; i < 10; ++i) engine.Step(0);
        engine.SetTimeScale(1);
      }
      if (!queuedLate && engine.FixedStepCount() >= 50) {
        queuedLate = true;
        engine.QueueTapAtStep(10);  // run already
        engine.QueueTap({clock->Now() - 1.0 / fps + 1e-6});  // acts on the next step
        engine.QueueTapAtStep(engine.FixedStepCount() + 1);
      }
      engine.Tick();
    }
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(std::vector<uint64_t>(got.begin(), got.begin() + 4), (std::vector<uint64_t>{3, 17, 40, 41}));
    EXPECT_EQ(got.back(), 90u);
    EXPECT_EQ(got.size(), 6u);  // the late step tap and the player's tap on the same step: one
    EXPECT_EQ(engine.PendingTaps(), 0u);
  }
}
