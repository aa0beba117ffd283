#pragma once
#include <cstdint>
#include <tuple>

#include "platform/audio/AudioClips.h"
#include "platform/data/Fields.h"

namespace game {

/// The settings of one sound effect, set in the scene. A record is an identity of its own:
/// two records with equal fields are two sounds with a source each, so records are not
/// copied.
class Sound {
 public:
  platform::AudioClipPtr audio;
  float volume = 1;        // 0 to 1
  float startPitch = 1;    // -3 to 3; the low end of the random range
  bool loop = false;
  bool randomPitch = false;
  float endPitch = 3;      // -3 to 3; the high end of the random range

  Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  /// audio, volume, startPitch, randomPitch, endPitch (not loop).
  std::tuple<platform::AudioClipPtr, float, float, bool, float> Deconstruct() const {
    return {audio, volume, startPitch, randomPitch, endPitch};
  }

  /// The record's identity, unique for the run.
  uint64_t Id() const { return m_Id; }

  static void Describe(platform::Fields<Sound>& f);

 private:
  uint64_t m_Id;
};

}  // namespace game

/// Scene data: the declared fields, then their ranges.
template <>
struct platform::FieldCodec<game::Sound> {
  static void Read(const ValueReader& v, game::Sound& out, ReadContext& ctx);
};
