#include "platform/render/ParticleEffect.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderContext.h"

namespace platform {

void ParticleEffect::Describe(Fields<ParticleEffect>& f) {
  DescribeBase(f);
  f.Add("duration", &ParticleEffect::duration)
      .Add("loop", &ParticleEffect::loop)
      .Add("count", &ParticleEffect::count)
      .Add("speed", &ParticleEffect::speed)
      .Add("size", &ParticleEffect::size)
      .Add("color", &ParticleEffect::color);
}

void ParticleEffect::Play() {
  m_Playing = true;
  m_Elapsed = 0;
  m_Origin = GetTransform().Position();
  ++m_PlayCount;
}

void ParticleEffect::Update() {
  if (!m_Playing) return;
  m_Elapsed += Engine::Current().DeltaTime();
  if (!loop && m_Elapsed >= duration) m_Playing = false;
}

void ParticleEffect::Draw(RenderContext& context) const {
  if (!m_Playing || !(duration > 0)) return;
  float span = loop ? std::fmod(m_Elapsed, duration) : m_Elapsed;
  float life = std::clamp(span / duration, 0.0f, 1.0f);
  Painter& painter = context.GetPainter();
  painter.SetModel({});
  for (int32_t i = 0; i < count; ++i) {
    // A fixed spread per particle: golden-angle directions, speeds varied by a hash of i.
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    float jitter = static_cast<float>((h >> 8) & 0xffff) / 65535.0f;
    float angle = static_cast<float>(i) * 2.39996323f + jitter * 0.6f;
    float v = speed * (0.45f + 0.75f * jitter);
    // Slowing down as it goes: distance = v·t·(1 − t/2) over the effect's life.
    float reach = v * duration * life * (1.0f - 0.5f * life);
    Vector2 p = m_Origin + Vector2{std::cos(angle), std::sin(angle)} * reach;
    float r = size * (1.0f - 0.7f * life) * (0.7f + 0.6f * jitter);
    painter.Circle(p, r, {color.r, color.g, color.b, color.a * (1.0f - life)});
  }
}

}  // namespace platform
