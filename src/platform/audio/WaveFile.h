#pragma once
#include <filesystem>

#include "platform/audio/AudioClip.h"

namespace platform {

/// Writes the clip as a 16-bit mono PCM WAV file; throws std::runtime_error when it cannot.
void WriteWaveFile(const AudioClip& clip, const std::filesystem::path& file);

}  // namespace platform
