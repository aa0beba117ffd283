#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Solver.h"
#include "app/SolverPool.h"

namespace app {

/// A player model: times each tap by what it sees (a place the hero passes, or the tap just
/// before), aims at the middle of the tap's working window, taps late by `reactionDelay` on
/// average with a normal spread of `timingSpread`; after a death plays on from the last
/// checkpoint reached (the taps before it stand) or from the start.
struct HumanModel {
  int players = 16;
  uint64_t seed = 1;
  double timingSpread = 0.06;
  double reactionDelay = 0.03;
  int maxAttempts = 25;
};

/// One level in one of its modes.
struct ModeCheck {
  std::string level;
  std::string mode;
  Solution solution;
  /// Of the solver's plans, the one with the most room: the one the human model plays.
  std::vector<int64_t> plan;
  /// For each tap of `plan`: how many steps earlier and later it can be made, the taps before it
  /// kept and those after it timed by what the player sees, and the plan still reaches the
  /// exit (up to 15 each way).
  std::vector<std::pair<int, int>> windows;
  /// The narrowest window of `plan` (steps, both sides and the tap's own step); 0 without a
  /// solution, -1 without taps.
  int narrowest = 0;
  double stepSeconds = 0.02;
  double humanDeaths = 0;  // per player
  double humanTime = 0;    // seconds of level time, deaths included, averaged over the players
  int gaveUp = 0;          // players who did not finish within maxAttempts
};

struct VerifyOptions {
  int jobs = 0;
  SolveOptions solve;
  HumanModel human;
  /// Seconds by which the catalogue's best time may be slower than the solver's best; faster
  /// than it, only by its rounding to 0.01 s.
  double bestMargin = 0.5;
  /// How far the catalogue's average time may be from the human model's: the larger of
  /// these seconds and this share of the model's time.
  double averageSeconds = 2;
  double averageShare = 0.2;
  /// Deaths per player within which two layouts count as alike; then the tap window decides.
  double deathsAlike = 0.1;
  std::function<void(const std::string&)> progress;
};

struct VerifyReport {
  std::vector<ModeCheck> checks;
  /// One line per failing level: its name and why.
  std::vector<std::string> failures;
};

/// The catalogue levels and which modes build a layout of their own.
struct CatalogueLevel {
  std::string level;   // map name
  std::string played;  // what SolverPool takes: a catalogue number, or the .tmj path
  double averageLevelTime = 0;
  double bestLevelTime = 0;
  std::vector<std::string> modes;  // "regular", then "rewarded" and "hard" where they differ
  std::filesystem::path map;
};

/// Reads `catalogue` (the game's own when `isGameCatalogue`, whose levels are played by
/// number through the real catalogue; else a fixture whose maps lie beside it).
std::vector<CatalogueLevel> ReadCatalogue(const std::filesystem::path& catalogue, bool isGameCatalogue);

/// Solves every level in each of its modes and checks the layouts' difficulty order and the
/// catalogue's times.
VerifyReport VerifyLevels(const SolverPool::EngineFactory& factory, const std::vector<CatalogueLevel>& levels,
                          const VerifyOptions& options);

/// Writes the measured times into the catalogue file, keeping its form: only the numbers of
/// averageLevelTime and bestLevelTime change. Throws std::runtime_error naming the file.
void UpdateCatalogueTimes(const std::filesystem::path& catalogue, const std::vector<CatalogueLevel>& levels,
                          const VerifyReport& report);

/// Writes what the run measured of its levels into `record` (the plans, their times and the
/// human model's figures, with each map's hash), keeping the entries of other levels. Written
/// whole to a temporary file first, so a kill leaves the old record. Throws
/// std::runtime_error naming the file.
void WriteVerifiedRecord(const std::filesystem::path& record, const std::vector<CatalogueLevel>& levels,
                         const VerifyReport& report);

/// The quick check: every level's map is the one the record measured, each layout's recorded
/// plan still reaches the exit in the recorded time, and the catalogue's times agree with the
/// record as the full run would require. Its checks carry the recorded figures.
VerifyReport CheckVerifiedRecord(const SolverPool::EngineFactory& factory, const std::vector<CatalogueLevel>& levels,
                                 const std::filesystem::path& record, const VerifyOptions& options);

/// The measured times of a level: the solver's best and the human model's average (regular).
std::pair<double, double> MeasuredTimes(const VerifyReport& report, const std::string& level);

}  // namespace app
