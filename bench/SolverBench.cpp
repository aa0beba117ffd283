// The solver's throughput: seconds of play simulated per wall second, per worker process, and
// per second of the workers' CPU (what a core gives when it is not shared), searching one
// level with the same bound at 1, 2, 4, 8 and all cores; a table side by side at the end shows
// how that scales. ROLLHOP_SOLVER_BENCH_LEVEL picks another level.
//
// BM_BranchBy* weigh the two ways a search can try a tap at step N of a run: fork the process
// that is at step N (what the solver does; the child steps twice, so that the copy-on-write
// faults of a stepped world are counted), or replay the run from the level's start, the only
// state Box2D's world can be built again from.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "BenchWorld.h"
#include "app/FlowSession.h"
#include "app/LevelHarness.h"
#include "app/Solver.h"
#include "app/SolverPool.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

std::unique_ptr<platform::Engine> ToolEngine() {
  platform::Log::SetMinimumLevel(platform::LogLevel::Error);
  return app::MakeHeadlessEngine(bench::DataDir());
}

const char* Level() {
  const char* level = std::getenv("ROLLHOP_SOLVER_BENCH_LEVEL");
  return level ? level : "desert02";
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures {
  double perWorker = 0, perCpu = 0, speedup = 0;
  int64_t plans = 0;
};
std::map<int, Figures> g_Figures;  // by workers
double g_OneWorker = 0;  // seconds of play per wall second with one worker, for the scaling

void BM_Solve(benchmark::State& state) {
  const int jobs = state.range(0) > 0 ? static_cast<int>(state.range(0)) : app::SolverPool::AllCores();
  if (jobs > app::SolverPool::AllCores()) {
    state.SkipWithError("more workers than cores");
    return;
  }
  app::SolveOptions options;
  options.budget = 1500;
  options.patience = 1;
  double simulated = 0, wall = 0, cpu = 0;
  int64_t tried = 0;
  for (auto _ : state) {
    const double cpuBefore = ChildrenCpuSeconds();
    {
      app::SolverPool pool(ToolEngine, Level(), game::GameMode::Regular, jobs);
      auto started = std::chrono::steady_clock::now();
      app::Solution solution = app::Solve(pool, options);
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      simulated += static_cast<double>(solution.steps) * pool.StepSeconds();
      tried += solution.tried;
    }
    // The workers' time, counted once they have all ended (start-up included).
    cpu += ChildrenCpuSeconds() - cpuBefore;
  }
  const double throughput = simulated / wall;
  if (jobs == 1) g_OneWorker = throughput;
  Figures& f = g_Figures[jobs];
  f.plans = tried / static_cast<int64_t>(state.iterations());
  f.perWorker = throughput / jobs;
  f.perCpu = simulated / cpu;
  f.speedup = g_OneWorker > 0 ? throughput / g_OneWorker : 0;
  state.counters["workers"] = jobs;
  state.counters["plans"] = static_cast<double>(f.plans);
  state.counters["x_real_time_per_worker"] = f.perWorker;
  state.counters["x_real_time_per_cpu_s"] = f.perCpu;
  if (f.speedup > 0) state.counters["speedup_vs_1"] = f.speedup;
}

std::map<int64_t, std::pair<double, double>> g_Branch;  // by step: fork, replay (ms)

// Wall milliseconds a branch of the loop that began at `start`.
double BranchMilliseconds(const benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return state.iterations() ? ms / static_cast<double>(state.iterations()) : 0;
}

struct StartedLevel {
  std::unique_ptr<platform::Engine> engine = ToolEngine();
  app::FlowSession session{*engine};
  explicit StartedLevel(int64_t steps) {
    session.OpenMenu(app::ChooseLevel(Level()), game::GameMode::Regular);
    session.StartLevel();
    for (int64_t i = 0; i < steps; ++i) session.Step();
  }
};

void BM_BranchByFork(benchmark::State& state) {
  StartedLevel level(state.range(0));
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      level.session.Step();
      level.session.Step();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the forked run failed");
  }
  g_Branch[state.range(0)].first = BranchMilliseconds(state, start);
}

void BM_BranchByReplay(benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    StartedLevel level(state.range(0) + 2);
    benchmark::DoNotOptimize(level.session.PlayStep());
  }
  g_Branch[state.range(0)].second = BranchMilliseconds(state, start);
}

BENCHMARK(BM_BranchByFork)->Arg(150)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BranchByReplay)->Arg(150)->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_Solve)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_Branch.empty()) {
    fmt::print("\na tap tried at step N of a run on {}: fork the run there, or replay it from the start (ms)\n"
               "{:>8} {:>8} {:>8} {:>16}\n", Level(), "step", "fork", "replay", "replay / fork");
    for (const auto& [step, ms] : g_Branch)
      fmt::print("{:>8} {:>8.2f} {:>8.2f} {:>15.1f}x\n", step, ms.first, ms.second, ms.first > 0 ? ms.second / ms.first : 0);
  }
  if (g_Figures.empty()) return 0;
  fmt::print("\nsolver throughput on {} (seconds of play per second)\n{:>8} {:>8} {:>16} {:>16} {:>12}\n", Level(),
             "workers", "plans", "per worker wall", "per worker CPU", "speedup vs 1");
  for (const auto& [jobs, f] : g_Figures)
    fmt::print("{:>8} {:>8} {:>15.0f}x {:>15.0f}x {:>12}\n", jobs, f.plans, f.perWorker, f.perCpu,
               f.speedup > 0 ? fmt::format("{:.2f}", f.speedup) : std::string("-"));
  return 0;
}
