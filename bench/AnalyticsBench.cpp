#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/analytics/EventProcessor.h"
#include "game/analytics/WebClient.h"
#include "platform/core/Engine.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"

namespace {

using namespace game::analytics;

// Building one event of the kind the game reports most (a level loaded: its name and index)
// and queueing it, with the daemon not running; the queue at its bound drops its oldest.
void BM_BuildAndQueueEvent(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  auto previous = platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  auto processor = std::make_shared<EventProcessor>("rollhop", "1.0", "http://127.0.0.1:8088",
                                                    std::make_shared<PlatformWebClient>(), 32, 5, false);
  const std::string level = "Slopes and Pushes";
  int index = 0;
  for (auto _ : state) {
    processor->QueueEvent(EventData("load_level", {Parameter("level", level), Parameter("level_idx", ++index % 40)}, 1.25f));
  }
  state.counters["queued"] = static_cast<double>(processor->QueuedEvents());
  platform::Store::SetCurrent(std::move(previous));
}
BENCHMARK(BM_BuildAndQueueEvent)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
