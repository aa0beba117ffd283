#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchWorld.h"

// Start to first frame, headless, as a player starts the game: `rollhop --headless --frames 1`
// as a whole process. The time of an iteration is the whole run, exit included; the counter
// first_frame_ms is what the game itself logs for start to first frame.

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  double wallSeconds = 0;
  double firstFrameMs = -1;
};

Run RunHeadless(const fs::path& cacheDir, const fs::path& store) {
  std::vector<std::string> args = {ROLLHOP_BIN, "--headless", "--frames", "1", "--store", store.string(),
                                   "--data-dir", bench::DataDir().string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"ROLLHOP_CACHE_DIR=" + cacheDir.string()};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 18) != "ROLLHOP_CACHE_DIR=") env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  Run run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string mark = "start to first frame (headless): ";
  if (auto at = text.find(mark); at != std::string::npos) run.firstFrameMs = std::atof(text.c_str() + at + mark.size());
  return run;
}

// warm: the clip cache filled by an earlier start (every start but the first after an
// install); cold: an empty one each time.
void BM_StartToFirstFrameHeadless(benchmark::State& state) {
  const bool warm = state.range(0) == 1;
  const fs::path dir = fs::temp_directory_path() / ("rollhop-start-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (warm) RunHeadless(dir / "cache", dir / "store.sqlite3");
  double firstFrame = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      fs::remove_all(dir / "cache");
      state.ResumeTiming();
    }
    Run run = RunHeadless(dir / "cache", dir / "store.sqlite3");
    if (run.firstFrameMs < 0) {
      state.SkipWithError("rollhop did not log its start time");
      break;
    }
    state.SetIterationTime(run.wallSeconds);
    firstFrame += run.firstFrameMs;
    ++runs;
  }
  if (runs > 0) state.counters["first_frame_ms"] = firstFrame / runs;
  fs::remove_all(dir);
}
BENCHMARK(BM_StartToFirstFrameHeadless)->ArgName("warm")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
