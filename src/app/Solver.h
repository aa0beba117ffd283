#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

class SolverPool;

/// The bounds of one search.
struct SolveOptions {
  /// Seconds of play a run may last.
  double maxSeconds = 120;
  /// Tap plans tried at most (the search stops after the tap count that spends it).
  int64_t budget = 40000;
  /// Plans carried from one tap count to the next.
  int beam = 12;
  /// Steps between two tap tries (a human's taps are not timed to one step anyway).
  int64_t stride = 2;
  /// Tap counts in a row that found no faster plan, after which the search stops.
  int patience = 2;
  /// Other plans to the exit to keep.
  int others = 8;
  /// Called now and then while the search runs (at most once per result).
  std::function<void(int depth, int64_t tried, double bestTime)> progress;
};

struct Solution {
  bool solved = false;
  /// Tap steps from the start of play.
  std::vector<int64_t> taps;
  int64_t exitStep = 0;
  /// Seconds of play at the exit, as the level end counts them.
  double time = 0;
  /// Other plans that reach the exit (fewest taps first), for a player who wants room more
  /// than speed.
  std::vector<std::vector<int64_t>> others;
  int64_t tried = 0;
  int64_t steps = 0;
  /// Why there is no solution, when there is none.
  std::string why;
};

/// Beam search over tap plans: every plan of the beam is played with one more tap tried on
/// every later step (SolverPool's expand), runs whose tap changed nothing or that reach the
/// same hero state on the same step are dropped, and the plans that came closest to the exit
/// are carried on. Once the exit is reached, the search goes on while it finds faster plans.
Solution Solve(SolverPool& pool, const SolveOptions& options);

}  // namespace app
