#pragma once
#include <cstdint>

#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

namespace platform {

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
