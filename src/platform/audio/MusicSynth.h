#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/EffectSynth.h"

namespace platform {

/// One instrument of a track: its sound and its patterns. A pattern is a line of steps
/// separated by spaces: a note ("C4", "F#3", "Bb2"), "." for silence or "-" to hold the note
/// before it.
struct MusicVoice {
  WaveShape wave = WaveShape::Square;
  float volume = 0.3f;
  float duty = 0.5f;
  float attack = 0.01f;
  float release = 0.1f;
  std::vector<std::string> patterns;

  static void Describe(Fields<MusicVoice>& f);
};

/// A short generated track (data/music/NAME.json): voices that play their patterns side by
/// side, pattern after pattern in the order given.
struct MusicParams {
  float tempo = 120;  // beats per minute
  int32_t stepsPerBeat = 2;
  float volume = 0.8f;
  std::vector<MusicVoice> voices;
  std::vector<int32_t> order;  // pattern numbers, played in turn by every voice

  static void Describe(Fields<MusicParams>& f);
};

/// The longest track, in seconds.
inline constexpr float MaxTrackSeconds = 120;

/// Reads and checks a track; a DataError names the file and the field.
MusicParams ParseMusic(std::string_view jsonText, const std::string& file);
/// Seconds the track lasts.
double TrackSeconds(const MusicParams& p);
/// How many samples SynthesizeMusic makes of the track, known without making them.
size_t MusicSampleCount(const MusicParams& p, int sampleRate);
std::vector<float> SynthesizeMusic(const MusicParams& p, int sampleRate);

}  // namespace platform
