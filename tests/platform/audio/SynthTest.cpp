#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/EffectSynth.h"
#include "platform/audio/MusicSynth.h"
#include "platform/data/DataError.h"

namespace {

constexpr int Rate = platform::AudioClips::SampleRate;
const char* const Effects[] = {"jump", "dash", "touch", "spawn", "dead", "push", "acceleration", "win"};

std::filesystem::path DataDir() {
  const char* dir = std::getenv("ROLLHOP_DATA_DIR");
  return dir ? dir : "data";
}

// What a listener tells apart: length, brightness, noisiness, where the pitch goes, where
// the loudness peaks.
struct Features {
  double seconds;
  double centroid;      // spectral centroid, Hz
  double zeroCrossings;  // per second
  double pitchTrend;    // zero crossings of the last quarter over the first
  double peakAt;        // share of the length where the loudness peaks
};

double CentroidOf(const std::vector<float>& s, size_t from, size_t n) {
  // A plain DFT of a Hann-windowed frame; frames are short enough for that.
  double weighted = 0, total = 0;
  for (size_t k = 1; k < n / 2; k += 2) {
    std::complex<double> sum = 0;
    for (size_t i = 0; i < n; ++i) {
      double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n));
      sum += w * double(s[from + i]) * std::polar(1.0, -2 * std::numbers::pi * double(k * i) / double(n));
    }
    double m = std::abs(sum);
    weighted += m * double(k) * Rate / double(n);
    total += m;
  }
  return total > 0 ? weighted / total : 0;
}

double CrossingsPerSecond(const std::vector<float>& s, size_t from, size_t to) {
  size_t count = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++count;
  return double(count) * Rate / double(std::max<size_t>(to - from, 1));
}

Features Measure(const std::vector<float>& s) {
  Features f{};
  f.seconds = double(s.size()) / Rate;
  const size_t frame = 512;
  double centroids = 0;
  int frames = 0;
  for (size_t at = 0; at + frame <= s.size(); at += frame * 4, ++frames) centroids += CentroidOf(s, at, frame);
  f.centroid = frames ? centroids / frames : 0;
  f.zeroCrossings = CrossingsPerSecond(s, 0, s.size());
  size_t q = s.size() / 4;
  f.pitchTrend = (CrossingsPerSecond(s, 3 * q, s.size()) + 1) / (CrossingsPerSecond(s, 0, q) + 1);
  double best = -1;
  for (size_t at = 0; at + frame <= s.size(); at += frame) {
    double e = 0;
    for (size_t i = at; i < at + frame; ++i) e += double(s[i]) * s[i];
    if (e > best) {
      best = e;
      f.peakAt = double(at) / double(s.size());
    }
  }
  return f;
}

// Two sounds are told apart when some feature differs by a clear margin.
bool Distinct(const Features& a, const Features& b) {
  auto ratio = [](double x, double y) { return std::max(x, y) / std::max(std::min(x, y), 1e-9); };
  return ratio(a.seconds, b.seconds) > 1.3 || ratio(a.centroid, b.centroid) > 1.3 ||
         ratio(a.zeroCrossings, b.zeroCrossings) > 1.3 || ratio(a.pitchTrend, b.pitchTrend) > 1.5 ||
         std::abs(a.peakAt - b.peakAt) > 0.25;
}

TEST(SynthTest, TheEightEffectsSoundDistinct) {
  std::vector<Features> features;
  for (const char* name : Effects) {
    auto clip = platform::AudioClips::Load(DataDir(), std::string("sounds/") + name);
    ASSERT_GT(clip->Length(), 0.02) << name;
    ASSERT_LE(clip->Length(), 2.0) << name << ": effects are short";
    float peak = 0;
    for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f) << name << " is too quiet";
    features.push_back(Measure(clip->Samples()));
  }
  for (size_t i = 0; i < features.size(); ++i)
    for (size_t j = i + 1; j < features.size(); ++j)
      EXPECT_TRUE(Distinct(features[i], features[j])) << Effects[i] << " and " << Effects[j] << " sound alike";
}

TEST(SynthTest, MusicTracksAreShortLoopsWithSound) {
  std::vector<std::string> tracks;
  for (const auto& entry : std::filesystem::directory_iterator(DataDir() / "music"))
    if (entry.path().extension() == ".json") tracks.push_back(entry.path().stem().string());
  ASSERT_GE(tracks.size(), 3u);
  for (const auto& name : tracks) {
    auto clip = platform::AudioClips::Load(DataDir(), "music/" + name);
    EXPECT_GE(clip->Length(), 4.0) << name;
    EXPECT_LE(clip->Length(), 30.0) << name;
    EXPECT_GT(CrossingsPerSecond(clip->Samples(), 0, clip->Samples().size()), 50) << name << " has no tones";
  }
}

TEST(SynthTest, SlidingPitchAndCutOffShapeTheEffect) {
  platform::EffectParams p;
  p.wave = platform::WaveShape::Sine;
  p.sustain = 0.5f;
  p.decay = 0;
  p.frequency = 200;
  p.slide = 2;  // two octaves up per second
  auto rising = platform::SynthesizeEffect(p, Rate);
  Features f = Measure(rising);
  EXPECT_NEAR(f.pitchTrend, std::exp2(2 * 0.5 * 0.75), 0.25);

  p.slide = -4;
  p.minFrequency = 100;  // reached after a quarter second
  EXPECT_NEAR(double(platform::SynthesizeEffect(p, Rate).size()) / Rate, 0.25, 0.01);
}

struct BadFile {
  const char* text;
  const char* field;
  const char* detail;
};

template <class Parse>
void ExpectRefused(Parse parse, const BadFile& c, const std::string& file) {
  SCOPED_TRACE(c.text);
  try {
    parse(c.text, file);
    ADD_FAILURE() << "loaded";
  } catch (const platform::DataError& e) {
    EXPECT_EQ(e.Where().file, file);
    EXPECT_EQ(e.Where().field, c.field);
    EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
  }
}

TEST(SynthTest, BadEffectFilesNameTheFileAndField) {
  const BadFile cases[] = {
      {R"({"attack": 12})", "attack", "outside [0, 10]"},
      {R"({"volume": -0.5})", "volume", "outside [0, 1]"},
      {R"({"wave": "triangle"})", "wave", "unknown member 'triangle'"},
      {R"({"wave": 9})", "wave", "unknown wave shape"},
      {R"({"frequency": "high"})", "frequency", "expected a number"},
      {R"({"loudness": 1})", "loudness", "unknown field"},
      {R"({"attack": 4, "sustain": 4, "decay": 4})", "decay", "longer than 10 s"},
      {R"({"sustain": 0, "decay": 0})", "sustain", "no sound"},
      {R"({"attack": 0.1,)", "", "malformed JSON"},
      {R"([1, 2])", "", "expected an object"},
  };
  for (const auto& c : cases) ExpectRefused(platform::ParseEffect, c, "data/sounds/bad.json");
}

TEST(SynthTest, BadMusicFilesNameTheFileAndField) {
  const BadFile cases[] = {
      {R"({"voices": [{"patterns": ["C4 H4"]}], "order": [0]})", "voices[0].patterns[0]", "'H4' is not a note"},
      {R"({"voices": [{"patterns": ["C4 E4", "C4"]}], "order": [0]})", "voices[0].patterns[1]", "1 steps"},
      {R"({"voices": [{"patterns": ["C4"]}, {"patterns": ["C4", "D4"]}], "order": [0]})", "voices[1].patterns", "2 patterns"},
      {R"({"voices": [{"patterns": ["C4"]}], "order": [1]})", "order[0]", "no pattern 1"},
      {R"({"voices": [{"patterns": ["  "]}], "order": [0]})", "voices[0].patterns[0]", "at least one step"},
      {R"({"voices": [], "order": [0]})", "voices", "1 to 8 voices"},
      {R"({"tempo": 1000, "voices": [{"patterns": ["C4"]}], "order": [0]})", "tempo", "outside [30, 300]"},
      {R"({"voices": [{"volume": 2, "patterns": ["C4"]}], "order": [0]})", "voices[0].volume", "outside [0, 1]"},
      {R"({"tempo": 30, "voices": [{"patterns": ["C4 - - - - - - - - - - - - - - -"]}], "order": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
       "order", "longer than 120 s"},
  };
  for (const auto& c : cases) ExpectRefused(platform::ParseMusic, c, "data/music/bad.json");
}

TEST(SynthTest, ClipNamesStayInTheirFolders) {
  for (const char* name : {"sounds/../scenes/Menu", "jump", "textures/jump", "sounds/", "music/a b", "sounds/missing"})
    EXPECT_THROW(platform::AudioClips::Load(DataDir(), name), platform::DataError) << name;
}

}  // namespace
