/*
 * Gives sound records their ids and reads them from scene data, with range checks after the fields
 * are filled in.
 */
#include "game/presentation/sound/Sound.h"

#include <atomic>

#include <fmt/format.h>

namespace game {

Sound::Sound() {
  // Atomic, so records built on different threads still get different ids; counting starts at 1.
  static std::atomic<uint64_t> next{1};
  m_Id = next++;
}

void Sound::Describe(platform::Fields<Sound>& f) {
  f.Add("audio", &Sound::audio)
      .Add("volume", &Sound::volume)
      .Add("startPitch", &Sound::startPitch)
      .Add("loop", &Sound::loop)
      .Add("randomPitch", &Sound::randomPitch)
      .Add("endPitch", &Sound::endPitch);
}

}  // namespace game

void platform::FieldCodec<game::Sound>::Read(const ValueReader& v, game::Sound& out, ReadContext& ctx) {
  ReadDeclaredFields(v, &out, FieldsOf<game::Sound>(), ctx);
  auto check = [&](const char* field, float value, float min, float max) {
    // Written as a negated in-range test so that NaN, which fails both comparisons, is rejected
    // too.
    if (!(value >= min && value <= max)) v.Member(field).Fail(fmt::format("{} is outside [{}, {}]", value, min, max));
  };
  check("volume", out.volume, 0, 1);
  check("startPitch", out.startPitch, -3, 3);
  check("endPitch", out.endPitch, -3, 3);
}
