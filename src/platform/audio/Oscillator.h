#pragma once
// Private to the synthesizers: the wave shapes and a repeatable noise.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/audio/EffectSynth.h"

namespace platform::audio_detail {

/// A repeatable white noise in [-1, 1).
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / double(1u << 23) - 1;
  }
};

/// One tonal wave at phase (in periods); noise is made by the callers, who pace it differently.
inline double Tone(WaveShape wave, double phase, double duty) {
  double frac = phase - std::floor(phase);
  switch (wave) {
    case WaveShape::Square: return frac < duty ? 1 : -1;
    case WaveShape::Saw: return 2 * frac - 1;
    case WaveShape::Sine: return std::sin(2 * std::numbers::pi * frac);
    case WaveShape::Noise: break;
  }
  return 0;
}

}  // namespace platform::audio_detail
