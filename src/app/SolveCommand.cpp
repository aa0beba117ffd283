#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/LevelHarness.h"
#include "app/Solver.h"
#include "app/SolverPool.h"
#include "app/Subcommand.h"
#include "platform/core/Engine.h"

namespace app {
namespace {

/// Prints at most once a second on stderr, so that a long search shows it is alive.
class ProgressLine {
 public:
  explicit ProgressLine(std::string what) : m_What(std::move(what)) {}
  void Show(int depth, int64_t tried, double best) {
    auto now = std::chrono::steady_clock::now();
    if (now - m_Last < std::chrono::seconds(1)) return;
    m_Last = now;
    std::cerr << fmt::format("{}: {} taps deep, {} plans tried, {}\n", m_What, depth, tried,
                             best >= 0 ? fmt::format("best {:.2f} s", best) : std::string("no way to the exit yet"));
  }

 private:
  std::string m_What;
  std::chrono::steady_clock::time_point m_Last = std::chrono::steady_clock::now();
};

// A time that `simulate --taps` makes on step `step`: half a step before it, clear of the
// float rounding of the steps' sum. `stepSeconds` is the pool's decimal step.
double TapSeconds(int64_t step, double stepSeconds) {
  return step == 0 ? 0.0 : (static_cast<double>(step) - 0.5) * stepSeconds;
}

// `rollhop solve LEVEL`: searches tap plans for the level through the game's real flow and
// prints one that reaches the exit, or says that none was found within the search's bound.
class SolveCommand : public Subcommand {
 public:
  const char* Name() const override { return "solve"; }
  const char* Description() const override {
    return "find taps that take the hero through a level (a catalogue level, a name from data/levels, or a .tmj file)";
  }

  void Configure(CLI::App& command) override {
    command.add_option("level", m_Level, "catalogue level (name, map name or number), map name or .tmj path")->required();
    command.add_option("--mode", m_Mode, "the block groups to build: regular, rewarded or hard");
    command.add_option("--jobs", m_Jobs, "worker processes (default: every core)");
    command.add_option("--max-seconds", m_Options.maxSeconds, "seconds of play a run may last (1 to 3600)");
    command.add_option("--budget", m_Options.budget, "tap plans to try at most (1 or more)");
    command.add_option("--beam", m_Options.beam, "plans carried from one tap to the next (1 to 1000)");
    command.add_option("--stride", m_Options.stride, "steps between two tap tries (1 to 50; default 2)");
  }

  int Run(const CommonOptions& options) override {
    std::string bad;
    if (m_Mode != "regular" && m_Mode != "rewarded" && m_Mode != "hard")
      bad = fmt::format("--mode: '{}' is not regular, rewarded or hard", m_Mode);
    else if (m_Jobs < 0 || m_Jobs > 1024) bad = fmt::format("--jobs: {} is not 1 to 1024", m_Jobs);
    else if (!(m_Options.maxSeconds >= 1 && m_Options.maxSeconds <= 3600))
      bad = fmt::format("--max-seconds: {} is not 1 to 3600", m_Options.maxSeconds);
    else if (m_Options.budget < 1) bad = fmt::format("--budget: {} is not 1 or more", m_Options.budget);
    else if (m_Options.beam < 1 || m_Options.beam > 1000) bad = fmt::format("--beam: {} is not 1 to 1000", m_Options.beam);
    else if (m_Options.stride < 1 || m_Options.stride > 50) bad = fmt::format("--stride: {} is not 1 to 50", m_Options.stride);
    if (!bad.empty()) {
      std::cerr << bad << "\n";
      return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<SolverPool> pool;
    try {
      pool = std::make_unique<SolverPool>([&options] { return MakeToolEngine(options); }, m_Level, ParseMode(m_Mode),
                                          m_Jobs == 0 ? SolverPool::AllCores() : m_Jobs);
    } catch (const std::exception& e) {
      std::cerr << m_Level << ": " << e.what() << "\n";
      return 2;
    }
    ProgressLine line(fmt::format("solve {} ({})", m_Level, m_Mode));
    m_Options.progress = [&line](int depth, int64_t tried, double best) { line.Show(depth, tried, best); };
    Solution solution;
    try {
      solution = Solve(*pool, m_Options);
    } catch (const std::exception& e) {
      std::cerr << m_Level << ": " << e.what() << "\n";
      return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double dt = pool->StepSeconds();
    const double simulated = static_cast<double>(solution.steps) * dt;
    if (solution.solved) {
      std::cout << fmt::format("{} ({}): solved with {} tap{}, at the exit after {:.2f} s of play (step {})\n", m_Level,
                               m_Mode, solution.taps.size(), solution.taps.size() == 1 ? "" : "s", solution.time,
                               solution.exitStep);
      std::string seconds, steps;
      for (int64_t t : solution.taps) {
        seconds += fmt::format("{}{:.2f}", seconds.empty() ? "" : ",", TapSeconds(t, dt));
        steps += fmt::format("{}{}", steps.empty() ? "" : ",", t);
      }
      std::cout << "taps (s): " << (seconds.empty() ? "none" : seconds) << "\n";
      std::cout << "taps (steps): " << (steps.empty() ? "none" : steps) << "\n";
    } else {
      std::cout << fmt::format("{} ({}): unsolved: {}\n", m_Level, m_Mode, solution.why);
    }
    std::cout << fmt::format("tried {} tap plans, {:.0f} s of play, in {:.2f} s on {} worker{} ({:.0f}x real time per worker)\n",
                             solution.tried, simulated, wall, pool->Jobs(), pool->Jobs() == 1 ? "" : "s",
                             simulated / std::max(wall, 1e-9) / pool->Jobs());
    return solution.solved ? 0 : 1;
  }

 private:
  std::string m_Level;
  std::string m_Mode = "regular";
  int m_Jobs = 0;
  SolveOptions m_Options;
};

const bool registered = RegisterSubcommand(std::make_unique<SolveCommand>());

}  // namespace
}  // namespace app
