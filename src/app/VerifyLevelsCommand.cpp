/*
 * Front end that has catalogue levels checked and turns the report into tables and an exit code.
 * Configure binds the options to members that Run reads, so parsing must come first. Run picks the
 * catalogue, narrows the levels, gets a report by measuring or by replaying the record, prints it
 * and, with --update, writes the results back. Tables go to standard output, progress and errors
 * to standard error. Run returns 2 for bad options or an unreadable catalogue, 1 when the run, a
 * write or a check fails, and 0 when no failure is left.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/LevelVerifier.h"
#include "app/Subcommand.h"
#include "platform/core/Engine.h"

namespace app {
namespace {

// `rollhop verify-levels [--update]`: every catalogue level solved in each of its layouts, the
// rewarded layout easier and the hard one harder than the regular one, the catalogue's times
// checked against the solver and a model of a human player (or written, with --update).
class VerifyLevelsCommand : public Subcommand {
 public:
  const char* Name() const override { return "verify-levels"; }
  const char* Description() const override {
    return "prove every catalogue level completable in each layout and check (or --update) its reference times";
  }

  void Configure(CLI::App& command) override {
    command.add_flag("--update", m_Update,
                     "write the measured times into the catalogue and what was measured into verified.json beside it");
    command.add_flag("--quick", m_Quick,
                     "replay the plans verified.json recorded instead of searching: each map unchanged since, each plan "
                     "still at the exit in its time, the catalogue's times as recorded");
    command.add_option("--catalogue", m_Catalogue, "catalogue file (default: levels/catalogue.json of the game data); "
                                                   "another catalogue's maps lie beside it");
    command.add_option("--jobs", m_Options.jobs, "worker processes (default: every core)");
    command.add_option("--players", m_Options.human.players, "players of the human model (1 to 1000)");
    command.add_option("--budget", m_Options.solve.budget, "tap plans the solver tries at most per layout");
    command.add_flag("--windows", m_Windows, "print each tap of the plan the human model plays, with its window");
    command.add_option("--level", m_Only, "check only this catalogue level (its map name; repeatable)");
  }

  int Run(const CommonOptions& options) override {
    if (m_Options.jobs < 0 || m_Options.jobs > 1024 || m_Options.human.players < 1 || m_Options.human.players > 1000 ||
        m_Options.solve.budget < 1) {
      std::cerr << "verify-levels: --jobs must be 0 to 1024, --players 1 to 1000, --budget 1 or more\n";
      return 2;
    }
    // Without an explicit seed the human model keeps the one its own options start with, instead
    // of taking the 0 in CommonOptions.
    if (options.seedGiven) m_Options.human.seed = options.seed;
    // Looked up even when --catalogue names another file, because the comparison below needs the
    // game's own path. A DataDirError thrown here is not caught in Run and goes to the caller.
    const std::filesystem::path gameCatalogue = FindDataDir(options) / "levels" / "catalogue.json";
    const std::filesystem::path catalogue = m_Catalogue.empty() ? gameCatalogue : std::filesystem::path(m_Catalogue);
    std::error_code ec;
    // Compares the files, not the spelling of the paths, so a relative path or a link to the
    // game's catalogue still counts as the game's. The error_code overload gives false instead of
    // throwing when a path cannot be resolved.
    const bool isGame = std::filesystem::equivalent(catalogue, gameCatalogue, ec);
    std::vector<CatalogueLevel> levels;
    try {
      levels = ReadCatalogue(catalogue, isGame);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    if (!m_Only.empty()) {
      for (const std::string& name : m_Only)
        if (std::none_of(levels.begin(), levels.end(), [&](const CatalogueLevel& l) { return l.level == name; })) {
          std::cerr << fmt::format("verify-levels: {} has no level '{}'\n", catalogue.string(), name);
          return 2;
        }
      // Filters the catalogue's list instead of building one from the names, so levels stay in
      // catalogue order and a name given twice has no extra effect.
      std::erase_if(levels, [&](const CatalogueLevel& l) {
        return std::find(m_Only.begin(), m_Only.end(), l.level) == m_Only.end();
      });
    }
    const auto started = std::chrono::steady_clock::now();
    m_Options.progress = [&started](const std::string& what) {
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::cerr << fmt::format("verify-levels: {} ({:.0f} s)\n", what, s);
    };
    if (m_Quick && m_Update) {
      std::cerr << "verify-levels: --quick measures nothing to --update with\n";
      return 2;
    }
    const std::filesystem::path record = catalogue.parent_path() / "verified.json";
    VerifyReport report;
    try {
      auto factory = [&options] { return MakeToolEngine(options); };
      report = m_Quick ? CheckVerifiedRecord(factory, levels, record, m_Options) : VerifyLevels(factory, levels, m_Options);
    } catch (const std::exception& e) {
      std::cerr << "verify-levels: " << e.what() << "\n";
      return 1;
    }
    std::cout << fmt::format("{:<12} {:<9} {:>7} {:>5} {:>11} {:>13} {:>12}\n", "level", "mode", "solver", "taps",
                             "tap window", "human deaths", "human time");
    for (const ModeCheck& c : report.checks) {
      if (!c.solution.solved) {
        std::cout << fmt::format("{:<12} {:<9} {:>7}\n", c.level, c.mode, "none");
        continue;
      }
      std::cout << fmt::format("{:<12} {:<9} {:>6.2f}s {:>5} {:>11} {:>13.2f} {:>11.1f}s\n", c.level, c.mode,
                               c.solution.time, c.solution.taps.size(),
                               c.narrowest < 0 ? std::string("-") : fmt::format("{} steps", c.narrowest), c.humanDeaths,
                               c.humanTime);
      if (m_Windows) {
        std::string line;
        // Stops at the shorter of the two lists. The plan holds step numbers: with steps of 0.02
        // s, a tap at step 120 with a window of 3 and 5 prints as 2.40s(-3/+5).
        for (size_t i = 0; i < c.plan.size() && i < c.windows.size(); ++i)
          line += fmt::format(" {:.2f}s(-{}/+{})", static_cast<double>(c.plan[i]) * c.stepSeconds, c.windows[i].first, c.windows[i].second);
        std::cout << "    taps and windows (steps early/late):" << line << "\n";
      }
    }
    if (levels.size() > 1) PrintCurve(report);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << fmt::format("checked {} level{} in {:.1f} s\n", levels.size(), levels.size() == 1 ? "" : "s", wall);
    const bool allSolved =
        std::all_of(report.checks.begin(), report.checks.end(), [](const ModeCheck& c) { return c.solution.solved; });
    // All or nothing: one unsolved layout keeps both files as they were, and the time failures
    // then stay in the report too.
    if (m_Update && !allSolved) {
      std::cerr << "verify-levels: nothing written: a layout is not solved\n";
    } else if (m_Update) {
      try {
        // The catalogue goes first. If its write throws, the record is not started; if the
        // record's write throws, the catalogue step has already finished. The exit code is 1
        // either way.
        UpdateCatalogueTimes(catalogue, levels, report);
        WriteVerifiedRecord(record, levels, report);
        std::cout << "wrote the measured times into " << catalogue.string() << " and " << record.string() << "\n";
      } catch (const std::exception& e) {
        std::cerr << "verify-levels: " << e.what() << "\n";
        return 1;
      }
      // Times are what --update fixes; the other checks still count.
      std::erase_if(report.failures, [](const std::string& f) {
        // Matches on the text of the failure, so the verifier's messages must keep these two field
        // names; a message that mentions one of them for another reason is dropped too.
        return f.find("bestLevelTime") != std::string::npos || f.find("averageLevelTime") != std::string::npos;
      });
    }
    for (const std::string& f : report.failures) std::cerr << "FAIL " << f << "\n";
    return report.failures.empty() ? 0 : 1;
  }

 private:
  // The regular layouts in catalogue order, a bar of the human model's deaths each: the
  // difficulty curve at a glance.
  static void PrintCurve(const VerifyReport& report) {
    std::cout << "\ndifficulty curve (regular layouts; one # per half death of the human model):\n";
    for (const ModeCheck& c : report.checks) {
      if (c.mode != "regular" || !c.solution.solved) continue;
      // Two marks per death, rounded, and at most 50 marks: 1.3 deaths give 2.6 and so 3 marks,
      // while 40 deaths count as 25. The number printed before the bar is not capped.
      const int bars = static_cast<int>(std::lround(std::min(c.humanDeaths, 25.0) * 2));
      std::cout << fmt::format("{:<12} {:>5.2f} {:>3} steps |{}\n", c.level, c.humanDeaths, c.narrowest,
                               std::string(static_cast<size_t>(bars), '#'));
    }
  }

  bool m_Update = false;
  bool m_Windows = false;
  bool m_Quick = false;
  std::string m_Catalogue;
  std::vector<std::string> m_Only;
  VerifyOptions m_Options;
};

// Initialised at start-up, before the command list is searched; only the call's effect matters,
// not the value.
const bool registered = RegisterSubcommand(std::make_unique<VerifyLevelsCommand>());

}  // namespace
}  // namespace app
