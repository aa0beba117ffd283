// The solver's throughput: seconds of play simulated per wall second, per worker process,
// searching level 1 with the same bound at 1, 2, 4 and all cores (0), and how that scales.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "BenchWorld.h"
#include "app/Solver.h"
#include "app/SolverPool.h"
#include "app/LevelHarness.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

std::unique_ptr<platform::Engine> ToolEngine() {
  platform::Log::SetMinimumLevel(platform::LogLevel::Error);
  return app::MakeHeadlessEngine(bench::DataDir());
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double g_OneWorker = 0;  // seconds of play per wall second with one worker, for the scaling

void BM_SolveLevel1(benchmark::State& state) {
  const int jobs = state.range(0) > 0 ? static_cast<int>(state.range(0)) : app::SolverPool::AllCores();
  app::SolveOptions options;
  options.budget = 1500;
  options.patience = 1;
  double simulated = 0, wall = 0, cpu = 0;
  int64_t tried = 0;
  for (auto _ : state) {
    const double cpuBefore = ChildrenCpuSeconds();
    {
      app::SolverPool pool(ToolEngine, "1", game::GameMode::Regular, jobs);
      auto started = std::chrono::steady_clock::now();
      app::Solution solution = app::Solve(pool, options);
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      simulated += static_cast<double>(solution.steps) * pool.StepSeconds();
      tried += solution.tried;
      if (!solution.solved) state.SkipWithError("level 1 unsolved");
    }
    // The workers' time, counted once they have all ended (start-up included).
    cpu += ChildrenCpuSeconds() - cpuBefore;
  }
  const double throughput = simulated / wall;
  if (jobs == 1) g_OneWorker = throughput;
  state.counters["workers"] = jobs;
  state.counters["plans"] = static_cast<double>(tried) / static_cast<double>(state.iterations());
  state.counters["x_real_time_per_worker"] = throughput / jobs;
  // What a core gives when it is not shared: play seconds per second of the workers' CPU.
  state.counters["x_real_time_per_cpu_s"] = simulated / cpu;
  if (g_OneWorker > 0) state.counters["speedup_vs_1"] = throughput / g_OneWorker;
}
BENCHMARK(BM_SolveLevel1)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
