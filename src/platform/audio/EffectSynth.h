#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/data/Fields.h"

namespace platform {

enum class WaveShape : int32_t { Square = 0, Saw = 1, Sine = 2, Noise = 3 };

template <>
struct EnumNames<WaveShape> {
  static constexpr std::pair<WaveShape, const char*> Values[] = {
      {WaveShape::Square, "square"}, {WaveShape::Saw, "saw"}, {WaveShape::Sine, "sine"}, {WaveShape::Noise, "noise"}};
};
std::string ToString(WaveShape shape);

/// One sound effect as data (data/sounds/NAME.json), in the manner of sfxr: a wave, an
/// envelope, a pitch that slides, vibrates and may jump once, filters and a volume. Times are
/// seconds, frequencies hertz, slides octaves per second (and per second squared).
struct EffectParams {
  WaveShape wave = WaveShape::Square;
  float attack = 0;
  float sustain = 0.1f;
  float punch = 0;  // extra loudness at the start of the sustain, fading over it
  float decay = 0.1f;
  float frequency = 440;
  float minFrequency = 0;  // the sound ends once its pitch slides below this
  float slide = 0;
  float deltaSlide = 0;
  float vibratoDepth = 0;  // a fraction of the frequency
  float vibratoSpeed = 0;
  float arpeggio = 1;  // pitch factor applied from arpeggioTime on
  float arpeggioTime = 0;
  float duty = 0.5f;  // the square wave's high share
  float lowPass = 0;  // cut-off in hertz; 0 leaves the sound as it is
  float highPass = 0;
  float volume = 0.5f;
  uint32_t seed = 1;  // of the noise

  static void Describe(Fields<EffectParams>& f);
};

/// The longest effect, in seconds: attack, sustain and decay together.
inline constexpr float MaxEffectSeconds = 10;

/// Reads and range-checks an effect; a DataError names the file and the field.
EffectParams ParseEffect(std::string_view jsonText, const std::string& file);
/// Range-checks parameters made in code; a FieldError names the field.
void CheckEffect(const EffectParams& p);
/// The effect's samples; the same parameters always give the same samples.
std::vector<float> SynthesizeEffect(const EffectParams& p, int sampleRate);

}  // namespace platform
