#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/Enum.h"
#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

namespace platform {

/// Circles; sparks: streaks along their way; stars: four-pointed, turning; confetti: spinning
/// flakes.
enum class ParticleShape : int32_t { Circle = 0, Spark = 1, Star = 2, Confetti = 3 };
template <>
struct EnumNames<ParticleShape> {
  static constexpr std::pair<ParticleShape, const char*> Values[] = {{ParticleShape::Circle, "circle"},
                                                                     {ParticleShape::Spark, "spark"},
                                                                     {ParticleShape::Star, "star"},
                                                                     {ParticleShape::Confetti, "confetti"}};
};

/// A burst of particles drawn from data: Play starts it again from its beginning; it plays
/// for `duration` game seconds (or until stopped, when looping). Each particle's path is a
/// function of the time since Play, so the same moment always looks the same.
class ParticleEffect : public Renderer {
 public:
  float duration = 1;
  bool loop = false;
  int32_t count = 20;
  float speed = 2;
  float size = 0.1f;
  Color color;
  /// What a particle turns into by the end of its life; none: `color` throughout.
  std::optional<Color> endColor;
  ParticleShape shape = ParticleShape::Circle;
  /// Units per second squared, pulling the particles down.
  float gravity = 0;
  /// The burst's cone: its middle (degrees, 0 right, 90 up) and its width (360: all round).
  float direction = 90;
  float spread = 360;
  /// A ring that grows to this radius and fades over the effect's life (0: none).
  float shockwave = 0;

  static void Describe(Fields<ParticleEffect>& f);
  Color* TintColor() override { return &color; }

  void Play();
  void Stop() { m_Playing = false; }
  bool IsPlaying() const { return m_Playing; }
  /// Game seconds since the last Play.
  float Elapsed() const { return m_Elapsed; }
  /// How many times Play was called.
  int32_t PlayCount() const { return m_PlayCount; }

  void Update() override;
  void Draw(RenderContext& context) const override;

 private:
  Vector2 m_Origin;  // where the burst began: particles stay there when the object moves on
  bool m_Playing = false;
  float m_Elapsed = 0;
  int32_t m_PlayCount = 0;
};

}  // namespace platform
