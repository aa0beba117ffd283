#include "platform/audio/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/Oscillator.h"
#include "platform/audio/ParseRecord.h"

namespace platform {

using audio_detail::CheckRange;

std::string ToString(WaveShape shape) { return EnumToString(shape); }

void EffectParams::Describe(Fields<EffectParams>& f) {
  f.Add("wave", &EffectParams::wave)
      .Add("attack", &EffectParams::attack)
      .Add("sustain", &EffectParams::sustain)
      .Add("punch", &EffectParams::punch)
      .Add("decay", &EffectParams::decay)
      .Add("frequency", &EffectParams::frequency)
      .Add("minFrequency", &EffectParams::minFrequency)
      .Add("slide", &EffectParams::slide)
      .Add("deltaSlide", &EffectParams::deltaSlide)
      .Add("vibratoDepth", &EffectParams::vibratoDepth)
      .Add("vibratoSpeed", &EffectParams::vibratoSpeed)
      .Add("arpeggio", &EffectParams::arpeggio)
      .Add("arpeggioTime", &EffectParams::arpeggioTime)
      .Add("duty", &EffectParams::duty)
      .Add("lowPass", &EffectParams::lowPass)
      .Add("highPass", &EffectParams::highPass)
      .Add("volume", &EffectParams::volume)
      .Add("seed", &EffectParams::seed);
}

void CheckEffect(const EffectParams& p) {
  if (!EnumFromString<WaveShape>(EnumToString(p.wave))) throw FieldError("wave", "unknown wave shape " + EnumToString(p.wave));
  CheckRange("attack", p.attack, 0, MaxEffectSeconds);
  CheckRange("sustain", p.sustain, 0, MaxEffectSeconds);
  CheckRange("punch", p.punch, 0, 1);
  CheckRange("decay", p.decay, 0, MaxEffectSeconds);
  CheckRange("frequency", p.frequency, 20, 20000);
  CheckRange("minFrequency", p.minFrequency, 0, 20000);
  CheckRange("slide", p.slide, -30, 30);
  CheckRange("deltaSlide", p.deltaSlide, -100, 100);
  CheckRange("vibratoDepth", p.vibratoDepth, 0, 1);
  CheckRange("vibratoSpeed", p.vibratoSpeed, 0, 100);
  CheckRange("arpeggio", p.arpeggio, 0.1, 10);
  CheckRange("arpeggioTime", p.arpeggioTime, 0, MaxEffectSeconds);
  CheckRange("duty", p.duty, 0, 1);
  CheckRange("lowPass", p.lowPass, 0, 22050);
  CheckRange("highPass", p.highPass, 0, 22050);
  CheckRange("volume", p.volume, 0, 1);
  double total = double(p.attack) + p.sustain + p.decay;
  if (total <= 0) throw FieldError("sustain", "attack, sustain and decay add up to no sound at all");
  if (total > MaxEffectSeconds)
    throw FieldError("decay", fmt::format("attack, sustain and decay last {} s, longer than {} s", total, MaxEffectSeconds));
}

EffectParams ParseEffect(std::string_view jsonText, const std::string& file) {
  return audio_detail::ParseRecord<EffectParams>(jsonText, file, CheckEffect);
}

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

double Envelope(const EffectParams& p, double t) {
  if (t < p.attack) return t / p.attack;
  t -= p.attack;
  if (t < p.sustain) return 1 + p.punch * (1 - t / p.sustain);
  t -= p.sustain;
  return p.decay > 0 ? std::max(0.0, 1 - t / p.decay) : 0;
}

// A one-pole filter's coefficient for a cut-off.
double PoleCoefficient(double cutoff, int sampleRate) { return 1 - std::exp(-TwoPi * cutoff / sampleRate); }

}  // namespace

std::vector<float> SynthesizeEffect(const EffectParams& p, int sampleRate) {
  const double total = double(p.attack) + p.sustain + p.decay;
  const auto count = static_cast<size_t>(total * sampleRate);
  const double lowA = p.lowPass > 0 ? PoleCoefficient(p.lowPass, sampleRate) : 1;
  const double highA = p.highPass > 0 ? PoleCoefficient(p.highPass, sampleRate) : 0;
  const double nyquistGuard = sampleRate * 0.45;

  std::vector<float> out;
  out.reserve(count);
  double phase = 0;  // in periods
  audio_detail::Noise random{p.seed * 2654435761u + 12345u};
  double noise = 0;
  int64_t noiseSlot = -1;
  double low = 0, highBase = 0;
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / sampleRate;
    double f = p.frequency * std::exp2(p.slide * t + 0.5 * p.deltaSlide * t * t);
    if (p.arpeggioTime > 0 && t >= p.arpeggioTime) f *= p.arpeggio;
    if (p.vibratoDepth > 0) f *= 1 + p.vibratoDepth * std::sin(TwoPi * p.vibratoSpeed * t);
    if (f < p.minFrequency) break;
    f = std::min(f, nyquistGuard);
    phase += f / sampleRate;

    double x = 0;
    if (p.wave == WaveShape::Noise) {
      // A new random level eight times a period: the frequency colours the noise.
      auto slot = static_cast<int64_t>(std::floor(phase * 8));
      if (slot != noiseSlot) {
        noiseSlot = slot;
        noise = random.Next();
      }
      x = noise;
    } else {
      x = audio_detail::Tone(p.wave, phase, p.duty);
    }
    low += lowA * (x - low);
    x = low;
    if (p.highPass > 0) {
      highBase += highA * (x - highBase);
      x -= highBase;
    }
    out.push_back(static_cast<float>(std::clamp(x * Envelope(p, t) * p.volume, -1.0, 1.0)));
  }
  return out;
}

}  // namespace platform
