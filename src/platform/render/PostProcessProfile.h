#pragma once
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform {

/// The settings of the picture's post-processing, as the drawing side applies them. The
/// defaults are the neutral profile: a picture drawn with it is unchanged.
struct PostProcessProfile {
  /// Multiplied into the picture; white: none.
  Color colorFilter = Color::White();
  /// Added to the picture; black: none.
  Color lift = Color::Black();
  /// 0 to 1: how dark the corners get.
  float vignetteIntensity = 0;
  Color vignetteColor = Color::Black();
  /// 0 to 1: how softly the vignette fades towards the centre.
  float vignetteSmoothness = 0.5f;
  /// 0 to 2: how much the shapes that glow (lava, the exit, sparks) shine.
  float glowIntensity = 0;

  static void Describe(Fields<PostProcessProfile>& f);

  /// a × (1 − t) + b × t on every setting: exactly a at 0 and exactly b at 1.
  static PostProcessProfile Lerp(const PostProcessProfile& a, const PostProcessProfile& b, float t);
  bool operator==(const PostProcessProfile&) const = default;
};

/// Read as an object of the settings above; a setting out of its range is a load error.
template <>
struct FieldCodec<PostProcessProfile> {
  static void Read(const ValueReader& v, PostProcessProfile& out, ReadContext& ctx);
};

}  // namespace platform
