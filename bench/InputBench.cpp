#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "BenchWorld.h"
#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroFalling.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/sound/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/StateMachine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/store/MemoryStore.h"

namespace {

using namespace game::components;

// From a tap's moment to the physics step that carries its jump, at 60 frames a second with
// taps at every phase of a step: the step that acts on a tap should be the one whose stretch
// of time it fell in (0 extra steps).
void BM_TapToImpulse(benchmark::State& state) {
  platform::Log::SetStderr(false);
  auto clock = std::make_unique<platform::VirtualClock>();
  platform::VirtualClock* time = clock.get();
  platform::Engine engine(std::move(clock));
  app::RegisterGameComponents();
  engine.SetDataDir(bench::DataDir());
  auto previous = platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  // A long flat floor: every tap finds the hero rolling on the ground.
  auto& flow = platform::SceneObject::Create("Flow");
  flow.AddComponent<platform::StateMachine>();
  flow.AddComponent<StateGraphManager>();
  platform::SceneObject::Create("Sound").AddComponent<SoundBank>();
  auto& floor = platform::SceneObject::Create("Floor");
  floor.GetTransform().SetPosition({500, -0.5f, 0});
  floor.AddComponent<platform::BoxCollider2D>().SetSize({1200, 1});
  platform::Templates::Instantiate("hero", platform::Vector3(2, 0.5f, 0));
  engine.Tapped().Connect([](const platform::TapEvent&) { HeroJump::Instance().OnPlayerInput(); });
  const double frame = 1.0 / 60.0, step = engine.FixedDeltaTime();
  auto advance = [&] {
    time->Advance(frame);
    engine.Tick();
  };
  for (int i = 0; i < 120; ++i) advance();  // settled on the ground

  int worst = -1, taps = 0, total = 0;
  for (auto _ : state) {
    // The next tap falls at a new phase of its step each time.
    double at = time->Now() + frame * 0.5 + std::fmod(taps * 0.0073, step);
    uint64_t expected = static_cast<uint64_t>(std::floor(at / step + 1e-9)) + 1;  // the step covering `at`
    while (time->Now() + frame < at) advance();
    time->Advance(frame);
    engine.QueueTap({at});
    engine.Tick();
    // The step that first moved the hero up.
    uint64_t rose = 0;
    for (int k = 0; k < 30 && !rose; ++k) {
      if (HeroPhysics::Instance().Velocity().y > 1) rose = engine.FixedStepCount();
      else advance();
    }
    int extra = rose ? static_cast<int>(rose) - static_cast<int>(expected) : 99;
    worst = std::max(worst, extra);
    total += extra;
    ++taps;
    // Down again and rolling before the next tap.
    for (int k = 0; k < 200 && (HeroFalling::Instance().IsFalling() || HeroPhysics::Instance().Velocity().y > 0.1f); ++k) advance();
    for (int k = 0; k < 20; ++k) advance();
  }
  state.counters["taps"] = taps;
  state.counters["extra_steps_worst"] = worst;
  state.counters["extra_steps_mean"] = taps ? static_cast<double>(total) / taps : 0;
  std::printf("tap to impulse: %d taps, worst %d extra steps, mean %.2f (target: 0)\n", taps, worst,
              taps ? static_cast<double>(total) / taps : 0.0);
  platform::Store::SetCurrent(std::move(previous));
}
BENCHMARK(BM_TapToImpulse)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
