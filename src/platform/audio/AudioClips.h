#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/data/Fields.h"

namespace platform {

/// The game's clips, synthesized from their parameter files when first asked for and kept
/// for the run. A clip is named "sounds/NAME" (an effect, data/sounds/NAME.json) or
/// "music/NAME" (a track, data/music/NAME.json).
class AudioClips {
 public:
  static constexpr int SampleRate = 44100;

  /// The clip of that name under the data folder; throws DataError naming the file and the
  /// field when the file is missing or wrong.
  static AudioClipPtr Load(const std::filesystem::path& dataDir, std::string_view name);
  /// As Load, under the running engine's data folder.
  static AudioClipPtr Load(std::string_view name);
  static void ClearCache();
};

/// A clip field: a clip name, or null for none.
template <>
struct FieldCodec<AudioClipPtr> {
  static void Read(const ValueReader& v, AudioClipPtr& out, ReadContext& ctx);
};

}  // namespace platform
