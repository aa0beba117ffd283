#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/GameMode.h"

namespace platform {
class Engine;
}

namespace app {

/// How a run of a tap plan ended.
enum class RunEnd : int32_t { Exit, Hit, Stall, Timeout };
const char* ToString(RunEnd end);

/// A tap a player makes by what they see: `lead + offset` steps after the hero crosses a place
/// (moving `dir` along x, near its height), or after the tap before it for taps close behind
/// another one or with the hero standing still. A late or early tap moves the hero, and the
/// taps after it follow the hero rather than the clock.
struct TapCue {
  bool afterTap = false;
  double x = 0, y = 0;
  int dir = 1;
  /// Steps from the cue to the tap as planned (with afterTap: from the tap before it, or from
  /// the start of play for the first).
  int64_t lead = 0;
  /// The player's own timing: steps early (negative) or late.
  int64_t offset = 0;
  /// Steps after the tap before it within which the place must be crossed; after that the
  /// player taps anyway.
  int64_t wait = 0;
};

/// A tap plan to play: taps on physics steps counted from the start of play (a tap on step k
/// is made when k steps of play have passed and acts on the next step), as `simulate` makes
/// them.
struct RunJob {
  std::vector<int64_t> taps;
  /// Also try one more tap on every later step of the run (each in a copy of the process made
  /// just before that step) and report those runs as the children.
  bool expand = false;
  /// With expand, the steps between two tries: a fork costs about as much as the run after it.
  int64_t stride = 1;
  /// With expand, only every `slices`-th of those tries, from the `slice`-th on: one plan's
  /// tries spread over several workers.
  int64_t slice = 0;
  int64_t slices = 1;
  int64_t maxSteps = 6000;
  /// A run that goes nowhere new (no grid cell, in the way it runs, that it had not been in)
  /// for this many steps has stalled.
  int64_t stallSteps = 150;
  /// After a hit, play on until the hero has spawned again and report how long that took.
  bool untilRespawn = false;
  /// Taps made after every one of `taps`, each when its cue comes.
  std::vector<TapCue> cues;
  /// Steps at which to report the hero's position and velocity (as the step begins).
  std::vector<int64_t> traceSteps;
};

/// The hero as a step begins.
struct HeroSample {
  double x = 0, y = 0, vx = 0, vy = 0;
};

/// What one run did.
struct RunResult {
  /// The taps made, on the steps they were made (cues included).
  std::vector<int64_t> taps;
  RunEnd end = RunEnd::Timeout;
  int64_t endStep = 0;
  /// Seconds of play since the hero last spawned when it reached the exit: the time scored.
  double exitTime = 0;
  /// The closest the hero came to the exit (world units along the way through free space, see
  /// ExitDistance; the search's measure of progress).
  double closest = 0;
  /// The first step at which a checkpoint took the hero's spawn, or -1.
  int64_t checkpointStep = -1;
  /// With untilRespawn: seconds of level time from the hit to the hero's next spawn.
  double respawnSeconds = 0;
  /// The hero's state two steps after the last tap (rounded), to tell runs apart.
  std::string state;
  /// Physics steps this run played itself.
  int64_t steps = 0;
  /// With expand: the plans with one more tap that were tried and the steps they took (the
  /// children are those whose tap changed something).
  int64_t trials = 0;
  int64_t trialSteps = 0;
  std::vector<RunResult> children;
  /// At the job's traceSteps the run reached (fewer when it ended before).
  std::vector<HeroSample> trace;
};

/// The worker processes that play tap plans of one level in one mode through the game's real
/// flow. The engine is one per process and Box2D's world cannot be copied exactly, so a
/// start-up process builds the engine and starts the level once, then forks `jobs` workers;
/// each plays every plan in a fork of that start (a perfect copy) and talks over pipes.
class SolverPool {
 public:
  using EngineFactory = std::function<std::unique_ptr<platform::Engine>()>;

  /// `level` as `simulate` takes it (a catalogue level or a .tmj file). Throws
  /// std::runtime_error with the start-up's own message when the level does not start.
  SolverPool(EngineFactory factory, const std::string& level, game::GameMode mode, int jobs);
  ~SolverPool();
  SolverPool(const SolverPool&) = delete;
  SolverPool& operator=(const SolverPool&) = delete;

  /// Plays every job, spread over the workers; results in the jobs' order. `onResult` (if
  /// set) is called after each result arrives, on the calling process.
  std::vector<RunResult> Run(const std::vector<RunJob>& jobs, const std::function<void()>& onResult = {});

  int Jobs() const { return static_cast<int>(m_Workers.size()); }
  double StepSeconds() const { return m_StepSeconds; }
  /// Tap plans played so far (children included) and the physics steps they took.
  int64_t Tried() const { return m_Tried; }
  int64_t Steps() const { return m_Steps; }

  /// Every core of this machine.
  static int AllCores();

 private:
  struct Worker {
    int jobFd = -1;
    int resultFd = -1;
    std::string buffer;
  };

  void ReadMessage(Worker& worker, std::string& message);
  void Shutdown();

  std::vector<Worker> m_Workers;
  pid_t m_Starter = -1;
  double m_StepSeconds = 0.02;
  int64_t m_Tried = 0;
  int64_t m_Steps = 0;
};

}  // namespace app
