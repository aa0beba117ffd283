#include "platform/render/ParticleEffect.h"

#include "platform/core/Engine.h"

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
  ++m_PlayCount;
}

void ParticleEffect::Update() {
  if (!m_Playing) return;
  m_Elapsed += Engine::Current().DeltaTime();
  if (!loop && m_Elapsed >= duration) m_Playing = false;
}

}  // namespace platform
