#include <benchmark/benchmark.h>

#include <memory>

#include "game/flow/GameManagerStateContainer.h"
#include "game/flow/RegisterFlowComponents.h"
#include "game/flow/StateGraphManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/graph/StateMachine.h"

namespace {

using Events = game::StateGraphVariables::Events;

// Two bound states that hand the hit back and forth, as the game's flow moves between states.
constexpr const char* PingPong = R"({"container": "GameManagerState", "events": ["OnHeroHit", "OnShowTutorial"],
  "states": [
    {"name": "Play", "bind": "Play", "transitions": [{"event": "OnHeroHit", "to": "Hit"}]},
    {"name": "Hit", "bind": "HeroHit", "transitions": [{"event": "OnHeroHit", "to": "Play"}]}]})";

struct Flow {
  Flow() {
    platform::Log::SetStderr(false);
    game::RegisterFlowComponents(platform::ComponentRegistry::Global());
    platform::GraphAssets::Define("bench", PingPong);
    auto& object = platform::SceneObject::Create("Flow");
    object.AddComponent<game::components::GameManagerStateContainer>();
    machine = &object.AddComponent<platform::StateMachine>();
    machine->SetGraph({platform::GraphAssets::Load("bench")});
    object.AddComponent<game::components::StateGraphManager>();
    engine.Step();
  }
  platform::Engine engine{std::make_unique<platform::VirtualClock>()};
  platform::StateMachine* machine = nullptr;
};

// The path of a hazard's hit: the bridge raises the event by name, the machine leaves one
// state (container exit) and enters the next (container enter).
void BM_TriggerGraphEventWithTransition(benchmark::State& state) {
  Flow flow;
  auto& bridge = game::components::StateGraphManager::Instance();
  for (auto _ : state) bridge.TriggerGraphEvent(Events::OnHeroHit);
  if (flow.machine->TransitionCount() < static_cast<uint64_t>(state.iterations())) state.SkipWithError("no transitions");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TriggerGraphEventWithTransition)->Unit(benchmark::kMicrosecond);

// An event the current state does not listen for: delivered and dropped.
void BM_TriggerGraphEventDropped(benchmark::State& state) {
  Flow flow;
  auto& bridge = game::components::StateGraphManager::Instance();
  for (auto _ : state) bridge.TriggerGraphEvent(Events::OnShowTutorial);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TriggerGraphEventDropped)->Unit(benchmark::kMicrosecond);

// Loading and checking the game's own graph.
void BM_LoadGameGraph(benchmark::State& state) {
  platform::Engine engine{std::make_unique<platform::VirtualClock>()};
  game::RegisterFlowComponents(platform::ComponentRegistry::Global());
  if (const char* data = std::getenv("ROLLHOP_DATA_DIR")) engine.SetDataDir(data);
  for (auto _ : state) benchmark::DoNotOptimize(platform::GraphAssets::Load("game"));
}
BENCHMARK(BM_LoadGameGraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
