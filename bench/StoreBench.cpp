#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/SqliteStore.h"

namespace {

// One committed write as the game makes it: WAL, synchronous=FULL, on a real file.
void BM_SqliteStoreWrite(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "rollhop-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot create a temporary directory");
    return;
  }
  std::filesystem::path dir = pattern;
  {
    platform::SqliteStore store(dir / "store.sqlite3");
    int32_t value = 0;
    for (auto _ : state) store.SetInt("Level", ++value);
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(dir);
}
// Wall time: the cost is waiting for fsync, not CPU.
BENCHMARK(BM_SqliteStoreWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
