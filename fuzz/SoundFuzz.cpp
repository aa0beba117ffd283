// Feeds arbitrary bytes to the effect and music parameter readers: each must answer with a
// DataError or parameters that synthesize, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/EffectSynth.h"
#include "platform/audio/MusicSynth.h"
#include "platform/data/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // A low rate keeps the longest accepted sound quick to make.
  constexpr int Rate = 2000;
  try {
    (void)platform::SynthesizeEffect(platform::ParseEffect(text, "fuzz.json"), Rate);
  } catch (const platform::DataError&) {
  }
  try {
    (void)platform::SynthesizeMusic(platform::ParseMusic(text, "fuzz.json"), Rate);
  } catch (const platform::DataError&) {
  }
  return 0;
}
