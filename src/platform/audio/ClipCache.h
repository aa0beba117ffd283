#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

/// Synthesized samples kept on disk between runs, so that a start reads its clips instead of
/// synthesizing them again. A file is named by a hash of what made it (the synthesizer's
/// version, the clip's kind, the sample rate and the parameter text) and carries that key and
/// a checksum: a truncated, corrupt or foreign file reads as a miss and is written anew. Files
/// are written whole to a temporary name and renamed into place, so a kill mid-write leaves
/// no half file; the temporary files such a kill leaves behind are removed when the folder is
/// first used, once they are older than StaleTempAge (a younger one may be another run's
/// write in progress). Any failure to read or write only costs the time of synthesizing.
class ClipCache {
 public:
  static constexpr std::chrono::seconds StaleTempAge{60};

  /// Bump on any change to the synthesizers or their parameters' defaults: older files then
  /// no longer match.
  static constexpr uint32_t SynthVersion = 1;

  /// $ROLLHOP_CACHE_DIR, else $XDG_CACHE_HOME/rollhop, else ~/.cache/rollhop; empty: none.
  static std::filesystem::path DefaultFolder();
  /// The folder used from now on (empty: no cache); by default DefaultFolder().
  static void SetFolder(std::filesystem::path folder);
  /// The folder in use; the first call for a folder sweeps its stale temporary files.
  static const std::filesystem::path& Folder();

  static uint64_t Key(std::string_view kind, int sampleRate, std::string_view parameters);
  static std::filesystem::path FileFor(uint64_t key);

  /// How many samples a file under key at that rate holds, from its header alone (Read
  /// still checks them); nothing when there is no such file.
  static std::optional<size_t> Count(uint64_t key, int sampleRate);
  /// The samples stored under key at that rate, or nothing.
  static std::optional<std::vector<float>> Read(uint64_t key, int sampleRate);
  /// Stores the samples; false (and nothing left behind) when the folder can't take them.
  static bool Write(uint64_t key, int sampleRate, const std::vector<float>& samples);
};

}  // namespace platform
