// Engine overhead: one frame over many live components, and resuming waiting routines.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/async/Routine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

struct Ticking : platform::Component {
  int updates = 0;
  void FixedUpdate() override { ++updates; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++updates; }
};

struct Idle : platform::Component {};

// A frame of 1/50 s: one fixed step, one update and one late update per component.
void FrameDispatch(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count / 2; ++i) {
    auto& o = platform::SceneObject::Create("o");
    o.AddComponent<Ticking>();
    o.AddComponent<Idle>();
  }
  engine.Step(0.02);
  for (auto _ : state) engine.Step(0.02);
  state.counters["components"] = count;
}
BENCHMARK(FrameDispatch)->Arg(2000)->Unit(benchmark::kMicrosecond);

platform::Routine Loop(int* counter) {
  for (;;) {
    ++*counter;
    co_await platform::NextFrame();
  }
}

void RoutineResume(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  const int count = static_cast<int>(state.range(0));
  int counter = 0;
  auto& host = platform::SceneObject::Create("host").AddComponent<Idle>();
  for (int i = 0; i < count; ++i) host.StartRoutine(Loop(&counter));
  engine.Step(0.001);
  for (auto _ : state) engine.Step(0.001);  // no fixed step: the frame is the routines
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(RoutineResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

void EmptyFrame(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  for (auto _ : state) engine.Step(0.001);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
