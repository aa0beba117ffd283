#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/GameMode.h"
#include "platform/core/Vector.h"

namespace game {

/// One attempt of a level as played: its taps as the physics steps they acted on, counted from
/// the start of play (step 1 is the first step after play began), what it was played on, how
/// it ended, and where the hero was every PathEvery steps (for the ghost). Written as a replay
/// file (docs/levels.md) and kept as the best run of a level.
struct RunRecord {
  static constexpr int FormatVersion = 1;
  static constexpr int DefaultPathEvery = 5;

  std::string level;     // the catalogue's map name (data/levels/<level>.tmj)
  std::string mapFile;   // a map outside the catalogue: its file; empty otherwise
  std::string mapHash;   // "fnv1a64:<16 hex digits>" of the map file's bytes
  GameMode mode = GameMode::Regular;
  std::string version;   // the build that played it
  double stepSeconds = 0.02;
  std::vector<uint64_t> taps;
  /// A catalogue file of its own the run was played from (simulate --catalogue); empty: the game's.
  std::string catalogue;
  /// The seconds of play the taps were asked for, when a tool played the run (simulate).
  std::optional<std::vector<double>> askedTaps;
  /// "exit", "death" (one that ends the attempt: a rewarded ad taken after it replays the level),
  /// "restart", "quit", or "playing" for an attempt not over yet.
  std::string end = "playing";
  bool reachedExit = false;
  uint64_t steps = 0;  // steps of play to the end
  int deaths = 0;
  int pathEvery = DefaultPathEvery;
  std::vector<platform::Vector2> path;  // path[i]: the hero after step i * pathEvery

  double Seconds() const { return static_cast<double>(steps) * stepSeconds; }
  /// Where the recorded hero was at `step` steps of play (fractions blend the samples around
  /// it); the start before 0, the last sample after the end. Needs a non-empty path.
  platform::Vector2 PositionAt(double step) const;
};

/// 64-bit FNV-1a: a small, stable fingerprint of a level's map (not a defence against forgery).
uint64_t Fnv1a64(std::string_view bytes);
/// "fnv1a64:<hex>" of the file's bytes; throws DataError naming an unreadable file.
std::string HashMapFile(const std::filesystem::path& file);

std::string ModeName(GameMode mode);  // "regular", "rewarded", "hard"
std::optional<GameMode> ModeFromName(std::string_view name);

/// The record as replay-file JSON text.
std::string WriteRunRecord(const RunRecord& record);
/// A record from replay-file JSON text; throws DataError naming `source` and the field that is
/// missing or wrong.
RunRecord ReadRunRecord(std::string_view text, const std::string& source);

/// Why `record` cannot be played on `mapFile` by this build ("" when it can): the level file or
/// the version differs. `source` names the replay in the message.
std::string ReplayMismatch(const RunRecord& record, const std::filesystem::path& mapFile, const std::string& source);

/// The player's best (fastest finished) run of each level and mode, in the store under
/// "BestRun/<level>/<mode>"; each write is one store transaction, so a kill mid-write leaves
/// the previous best.
class BestRuns {
 public:
  static std::string Key(std::string_view level, GameMode mode);
  /// The stored best run; none when there is none or what is stored cannot be read.
  static std::optional<RunRecord> Load(std::string_view level, GameMode mode);
  /// Keeps `run` when it reached the exit and is faster than the stored best of its level and
  /// mode (or that best was played on another map); true when it was kept.
  static bool Offer(const RunRecord& run);
  static void Store(const RunRecord& run);
};

}  // namespace game
