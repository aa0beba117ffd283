#include <gtest/gtest.h>

#include "platform/async/Routine.h"
#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

using platform::Component;
using platform::Routine;
using platform::SceneObject;

namespace {

class RoutineTest : public testing_support::EngineFixture {};

struct Host : Component {};

Routine Count(std::vector<std::string>* out, std::string name, int steps) {
  for (int i = 0; i < steps; ++i) {
    out->push_back(name + std::to_string(i));
    co_await platform::NextFrame();
  }
  out->push_back(name + "end");
}

Routine Outer(std::vector<std::string>* out) {
  out->push_back("outer");
  co_await Count(out, "in", 2);
  out->push_back("outer-after");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
  auto& h = SceneObject::Create("h").AddComponent<Host>();
  std::vector<std::string> out;
  h.StartRoutine(Count(&out, "a", 2));
  EXPECT_EQ(out, (std::vector<std::string>{"a0"}));
  engine().Step();
  EXPECT_EQ(out, (std::vector<std::string>{"a0", "a1"}));
  engine().Step();
  engine().Step();
  EXPECT_EQ(out.back(), "aend");
  EXPECT_EQ(engine().Routines().Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsParent) {
  auto& h = SceneObject::Create("h").AddComponent<Host>();
  std::vector<std::string> out;
  h.StartRoutine(Outer(&out));
  StepSeconds(0.1);
  EXPECT_EQ(out, (std::vector<std::string>{"outer", "in0", "in1", "inend", "outer-after"}));
}

struct Guard {
  bool* freed;
  ~Guard() { *freed = true; }
};
Routine Forever(bool* freed, int* steps) {
  Guard g{freed};
  for (;;) {
    ++*steps;
    co_await platform::FixedStep();
  }
}

TEST_F(RoutineTest, RoutinesEndWithTheirHost) {
  struct Case {
    const char* name;
    void (*end)(SceneObject&, Component&);
  };
  const Case cases[] = {
      {"object destroyed", [](SceneObject& o, Component&) { SceneObject::Destroy(o); }},
      {"component destroyed", [](SceneObject&, Component& c) { Component::Destroy(c); }},
      {"object deactivated", [](SceneObject& o, Component&) { o.SetActive(false); }},
      {"stopped", [](SceneObject&, Component& c) { c.StopAllRoutines(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& o = SceneObject::Create("h");
    platform::Ref<SceneObject> object(o);
    auto& h = o.AddComponent<Host>();
    bool freed = false;
    int steps = 0;
    h.StartRoutine(Forever(&freed, &steps));
    engine().Step(0.02);
    int before = steps;
    c.end(o, h);
    engine().Step(0.02);
    engine().Step(0.02);
    EXPECT_EQ(steps, before);
    EXPECT_TRUE(freed);
    SceneObject::Destroy(object);
  }
}

Routine Throws() {
  co_await platform::NextFrame();
  throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, AnEscapingErrorIsLoggedAndEndsTheRoutine) {
  auto& h = SceneObject::Create("h").AddComponent<Host>();
  h.StartRoutine(Throws());
  engine().Step();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Exception, "routine failed"));
  EXPECT_EQ(engine().Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  auto& o = SceneObject::Create("h");
  auto& h = o.AddComponent<Host>();
  o.SetActive(false);
  std::vector<std::string> out;
  EXPECT_EQ(h.StartRoutine(Count(&out, "a", 1)), 0u);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "inactive"));
}

Routine WaitFixedThenFrame(std::vector<std::string>* out) {
  co_await platform::FixedStep();
  out->push_back("fixed");
  co_await platform::WaitUntil([out] { return out->size() >= 2; });
  out->push_back("until");
}

TEST_F(RoutineTest, FixedStepAndUntilWaits) {
  struct Pusher : Component {
    std::vector<std::string>* out;
    void Update() override {
      if (out->size() == 1) out->push_back("update");
    }
  };
  auto& o = SceneObject::Create("h");
  auto& h = o.AddComponent<Host>();
  std::vector<std::string> out;
  o.AddComponent<Pusher>().out = &out;
  h.StartRoutine(WaitFixedThenFrame(&out));
  engine().Step(0.01);
  EXPECT_TRUE(out.empty());
  engine().Step(0.01);
  EXPECT_EQ(out, (std::vector<std::string>{"fixed", "update"}));
  engine().Step(0.01);
  EXPECT_EQ(out.back(), "until");
}

}  // namespace
