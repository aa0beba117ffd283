#include "platform/audio/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/audio/Oscillator.h"
#include "platform/audio/ParseRecord.h"

namespace platform {

using audio_detail::CheckRange;

void MusicVoice::Describe(Fields<MusicVoice>& f) {
  f.Add("wave", &MusicVoice::wave)
      .Add("volume", &MusicVoice::volume)
      .Add("duty", &MusicVoice::duty)
      .Add("attack", &MusicVoice::attack)
      .Add("release", &MusicVoice::release)
      .Add("patterns", &MusicVoice::patterns);
}

void MusicParams::Describe(Fields<MusicParams>& f) {
  f.Add("tempo", &MusicParams::tempo)
      .Add("stepsPerBeat", &MusicParams::stepsPerBeat)
      .Add("volume", &MusicParams::volume)
      .Add("voices", &MusicParams::voices)
      .Add("order", &MusicParams::order);
}

namespace {

constexpr size_t MaxVoices = 8;
constexpr size_t MaxPatterns = 32;
constexpr size_t MaxSteps = 64;
constexpr size_t MaxOrder = 128;

enum class StepKind { Rest, Hold, Note };
struct Step {
  StepKind kind = StepKind::Rest;
  double frequency = 0;
};

// "C4", "F#3", "Bb2": a letter, an optional sharp or flat, an octave 0 to 8.
std::optional<double> NoteFrequency(const std::string& token) {
  static constexpr int Semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (token.size() < 2 || token.size() > 3 || token[0] < 'A' || token[0] > 'G') return std::nullopt;
  int semitone = Semitones[token[0] - 'A'];
  size_t at = 1;
  if (token.size() == 3) {
    if (token[1] == '#') ++semitone;
    else if (token[1] == 'b') --semitone;
    else return std::nullopt;
    at = 2;
  }
  if (token[at] < '0' || token[at] > '8') return std::nullopt;
  int midi = 12 * (token[at] - '0' + 1) + semitone;
  return 440.0 * std::exp2((midi - 69) / 12.0);
}

std::vector<Step> ParsePattern(const std::string& text, const std::string& field) {
  std::vector<Step> steps;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (steps.size() >= MaxSteps) throw FieldError(field, fmt::format("more than {} steps", MaxSteps));
    if (token == ".") steps.push_back({StepKind::Rest, 0});
    else if (token == "-") steps.push_back({StepKind::Hold, 0});
    else if (auto f = NoteFrequency(token)) steps.push_back({StepKind::Note, *f});
    else throw FieldError(field, fmt::format("'{}' is not a note (like C4, F#3 or Bb2), '.' or '-'", token));
  }
  if (steps.empty()) throw FieldError(field, "a pattern needs at least one step");
  return steps;
}

std::string PatternField(size_t voice, size_t pattern) { return fmt::format("voices[{}].patterns[{}]", voice, pattern); }

void CheckMusic(const MusicParams& p) {
  CheckRange("tempo", p.tempo, 30, 300);
  CheckRange("stepsPerBeat", p.stepsPerBeat, 1, 8);
  CheckRange("volume", p.volume, 0, 1);
  if (p.voices.empty() || p.voices.size() > MaxVoices) throw FieldError("voices", fmt::format("expected 1 to {} voices", MaxVoices));
  if (p.order.empty() || p.order.size() > MaxOrder) throw FieldError("order", fmt::format("expected 1 to {} pattern numbers", MaxOrder));
  std::optional<size_t> stepCount;
  size_t patternCount = p.voices[0].patterns.size();
  for (size_t v = 0; v < p.voices.size(); ++v) {
    const MusicVoice& voice = p.voices[v];
    auto field = [v](const char* name) { return fmt::format("voices[{}].{}", v, name); };
    if (!EnumFromString<WaveShape>(EnumToString(voice.wave))) throw FieldError(field("wave"), "unknown wave shape " + EnumToString(voice.wave));
    CheckRange(field("volume"), voice.volume, 0, 1);
    CheckRange(field("duty"), voice.duty, 0, 1);
    CheckRange(field("attack"), voice.attack, 0, 1);
    CheckRange(field("release"), voice.release, 0, 2);
    if (voice.patterns.empty() || voice.patterns.size() > MaxPatterns)
      throw FieldError(field("patterns"), fmt::format("expected 1 to {} patterns", MaxPatterns));
    if (voice.patterns.size() != patternCount)
      throw FieldError(field("patterns"), fmt::format("{} patterns, but voice 0 has {}", voice.patterns.size(), patternCount));
    for (size_t i = 0; i < voice.patterns.size(); ++i) {
      size_t steps = ParsePattern(voice.patterns[i], PatternField(v, i)).size();
      if (!stepCount) stepCount = steps;
      if (steps != *stepCount) throw FieldError(PatternField(v, i), fmt::format("{} steps, but the first pattern has {}", steps, *stepCount));
    }
  }
  for (size_t i = 0; i < p.order.size(); ++i)
    if (p.order[i] < 0 || static_cast<size_t>(p.order[i]) >= patternCount)
      throw FieldError(fmt::format("order[{}]", i), fmt::format("no pattern {} (there are {})", p.order[i], patternCount));
  if (TrackSeconds(p) > MaxTrackSeconds)
    throw FieldError("order", fmt::format("the track lasts {} s, longer than {} s", TrackSeconds(p), MaxTrackSeconds));
}

double StepSeconds(const MusicParams& p) { return 60.0 / (double(p.tempo) * p.stepsPerBeat); }

struct Note {
  size_t startStep;
  size_t steps;
  double frequency;
};

// A voice's notes over the whole order; a hold lengthens the note before it, across
// pattern boundaries too.
std::vector<Note> VoiceNotes(const MusicParams& p, size_t v) {
  std::vector<Note> notes;
  bool sounding = false;
  size_t at = 0;
  for (int32_t pattern : p.order) {
    for (const Step& step : ParsePattern(p.voices[v].patterns[static_cast<size_t>(pattern)], PatternField(v, size_t(pattern)))) {
      if (step.kind == StepKind::Note) {
        notes.push_back({at, 1, step.frequency});
        sounding = true;
      } else if (step.kind == StepKind::Hold && sounding) {
        ++notes.back().steps;
      } else if (step.kind == StepKind::Rest) {
        sounding = false;
      }
      ++at;
    }
  }
  return notes;
}

}  // namespace

MusicParams ParseMusic(std::string_view jsonText, const std::string& file) {
  return audio_detail::ParseRecord<MusicParams>(jsonText, file, CheckMusic);
}

double TrackSeconds(const MusicParams& p) {
  size_t steps = p.voices.empty() || p.voices[0].patterns.empty()
                     ? 0
                     : ParsePattern(p.voices[0].patterns[0], PatternField(0, 0)).size();
  return static_cast<double>(steps * p.order.size()) * StepSeconds(p);
}

size_t MusicSampleCount(const MusicParams& p, int sampleRate) { return static_cast<size_t>(TrackSeconds(p) * sampleRate); }

std::vector<float> SynthesizeMusic(const MusicParams& p, int sampleRate) {
  const double stepSeconds = StepSeconds(p);
  std::vector<double> mix(MusicSampleCount(p, sampleRate), 0.0);
  audio_detail::Noise noise{22222u};
  for (size_t v = 0; v < p.voices.size(); ++v) {
    const MusicVoice& voice = p.voices[v];
    for (const Note& note : VoiceNotes(p, v)) {
      const auto begin = static_cast<size_t>(note.startStep * stepSeconds * sampleRate);
      const double held = note.steps * stepSeconds;
      const double length = held + voice.release;
      double phase = 0;
      for (size_t i = begin; i < mix.size(); ++i) {
        double t = static_cast<double>(i - begin) / sampleRate;
        if (t >= length) break;
        double env = t < voice.attack ? t / voice.attack : 1;
        if (t > held) env *= voice.release > 0 ? 1 - (t - held) / voice.release : 0;
        phase += note.frequency / sampleRate;
        double x = voice.wave == WaveShape::Noise ? noise.Next() : audio_detail::Tone(voice.wave, phase, voice.duty);
        mix[i] += x * env * voice.volume;
      }
    }
  }
  std::vector<float> out(mix.size());
  std::transform(mix.begin(), mix.end(), out.begin(),
                 [&](double s) { return static_cast<float>(std::clamp(s * p.volume, -1.0, 1.0)); });
  return out;
}

}  // namespace platform
