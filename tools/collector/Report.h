#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collector/Storage.h"

namespace collector {

/// What players did on one level, from its "load_level" and "pass_level" events.
struct LevelStats {
  std::string level;                 // the "level" parameter's value
  std::optional<int64_t> index;      // the lowest "level_idx" seen, for ordering
  int64_t started = 0;               // players with a load_level
  int64_t passed = 0;                // players with a pass_level
  int64_t deaths = 0;                // the sum of "death_count" on pass_level
  std::optional<double> medianTime;  // of "time" or "level_time" on pass_level
  std::optional<double> bestTime;
};

/// The levels in play order: by index where known, then by name.
std::vector<LevelStats> BuildLevelStats(const std::vector<StoredEvent>& events);

/// The report over every level event in `storage`.
std::vector<LevelStats> BuildLevelStats(Storage& storage);

/// A self-contained page: a table and an inline SVG bar chart, no scripts.
std::string RenderReportHtml(const std::vector<LevelStats>& levels);

}  // namespace collector
