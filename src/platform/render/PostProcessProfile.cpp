/*
 * Lists the profile's fields for the data reader, blends two profiles and checks ranges after
 * reading. A new field needs an entry in Describe to be read and a line in Lerp to be blended.
 */
#include "platform/render/PostProcessProfile.h"

#include <fmt/format.h>

namespace platform {
namespace {

// Weighting both ends gives exactly `b` at t = 1 for finite values. `t` is not clamped: from 0 to
// 2, a `t` of 1.5 gives 3.
float Mix(float a, float b, float t) { return a * (1 - t) + b * t; }
Color Mix(Color a, Color b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)}; }

}  // namespace

void PostProcessProfile::Describe(Fields<PostProcessProfile>& f) {
  f.Add("colorFilter", &PostProcessProfile::colorFilter)
      .Add("lift", &PostProcessProfile::lift)
      .Add("vignetteIntensity", &PostProcessProfile::vignetteIntensity)
      .Add("vignetteColor", &PostProcessProfile::vignetteColor)
      .Add("vignetteSmoothness", &PostProcessProfile::vignetteSmoothness)
      .Add("glowIntensity", &PostProcessProfile::glowIntensity);
}

PostProcessProfile PostProcessProfile::Lerp(const PostProcessProfile& a, const PostProcessProfile& b, float t) {
  // Starts from the defaults, so a field not assigned below would keep its default whatever `a`
  // and `b` hold.
  PostProcessProfile out;
  out.colorFilter = Mix(a.colorFilter, b.colorFilter, t);
  out.lift = Mix(a.lift, b.lift, t);
  out.vignetteIntensity = Mix(a.vignetteIntensity, b.vignetteIntensity, t);
  out.vignetteColor = Mix(a.vignetteColor, b.vignetteColor, t);
  out.vignetteSmoothness = Mix(a.vignetteSmoothness, b.vignetteSmoothness, t);
  out.glowIntensity = Mix(a.glowIntensity, b.glowIntensity, t);
  return out;
}

void FieldCodec<PostProcessProfile>::Read(const ValueReader& v, PostProcessProfile& out, ReadContext& ctx) {
  ReadDeclaredFields(v, &out, FieldsOf<PostProcessProfile>(), ctx);
  struct Range {
    const char* name;
    float value, max;
  };
  // Runs once all fields are in. The negated test also rejects NaN, and 1.5 passes for the glow
  // but fails for either vignette value.
  for (Range r : {Range{"vignetteIntensity", out.vignetteIntensity, 1}, Range{"vignetteSmoothness", out.vignetteSmoothness, 1},
                  Range{"glowIntensity", out.glowIntensity, 2}})
    if (!(r.value >= 0 && r.value <= r.max)) v.Member(r.name).Fail(fmt::format("expected 0 to {}, got {}", r.max, r.value));
}

}  // namespace platform
