#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
      .Add("color", &ParticleEffect::color)
      .Add("endColor", &ParticleEffect::endColor)
      .Add("shape", &ParticleEffect::shape)
      .Add("gravity", &ParticleEffect::gravity)
      .Add("direction", &ParticleEffect::direction)
      .Add("spread", &ParticleEffect::spread)
      .Add("shockwave", &ParticleEffect::shockwave);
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

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A fixed value in [0, 1) per particle and purpose.
float Hash(int32_t i, uint32_t salt) {
  uint32_t h = (static_cast<uint32_t>(i) + salt * 0x9E3779B9u) * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  return static_cast<float>((h >> 8) & 0xffff) / 65536.0f;
}

}  // namespace

void ParticleEffect::Draw(RenderContext& context) const {
  if (!m_Playing || !(duration > 0)) return;
  const float t = loop ? std::fmod(m_Elapsed, duration) : std::min(m_Elapsed, duration);
  const float life = std::clamp(t / duration, 0.0f, 1.0f);
  Painter& painter = context.GetPainter();
  painter.SetModel({});
  const Color last = endColor.value_or(color);
  const Color now = Mix(color, last, life);
  if (shockwave > 0) {
    // Fast at first, slowing as it reaches its radius.
    float r = shockwave * (1 - (1 - life) * (1 - life)), width = std::max(0.03f, shockwave * 0.2f * (1 - life));
    painter.Ring(m_Origin, std::max(0.0f, r - width), r, {now.r, now.g, now.b, now.a * (1 - life)});
  }
  const bool all = spread >= 359.9f;
  for (int32_t i = 0; i < count; ++i) {
    const float jitter = Hash(i, 1), wobble = Hash(i, 2);
    // All round: golden-angle directions; a cone: spread evenly across it, a little varied.
    float angle = all ? static_cast<float>(i) * 2.39996323f + jitter * 0.6f
                      : (direction + spread * ((static_cast<float>(i) + wobble) / static_cast<float>(std::max(count, 1)) - 0.5f)) * Pi / 180;
    const Vector2 way{std::cos(angle), std::sin(angle)};
    const float v = speed * (0.45f + 0.75f * jitter);
    // Slowing down as it goes: distance v·t·(1 − t/2T), and falling under gravity.
    const float reach = v * t * (1.0f - 0.5f * life);
    const Vector2 p = m_Origin + way * reach + Vector2{0, -0.5f * gravity * t * t};
    const Vector2 velocity = way * (v * (1.0f - life)) + Vector2{0, -gravity * t};
    const float r = size * (1.0f - 0.6f * life) * (0.7f + 0.6f * wobble);
    // Confetti keeps a colour of its own between the two; the rest turn as they age.
    Color c = shape == ParticleShape::Confetti ? Mix(color, last, jitter) : Mix(color, last, life * (0.7f + 0.3f * jitter));
    c.a *= 1.0f - life * life;
    switch (shape) {
      case ParticleShape::Circle:
        painter.Circle(p, r, c);
        break;
      case ParticleShape::Spark: {
        // A streak as long as a twentieth of a second of its way.
        Vector2 tail = p - velocity * 0.05f;
        if (Vector2::Distance(p, tail) < r) tail = p - way * r;
        painter.Line(tail, p, r * 0.8f, c);
        painter.Circle(p, r * 0.5f, c);
        break;
      }
      case ParticleShape::Star: {
        float turn = (wobble * 90 + t * (120 + 240 * jitter)) * Pi / 180;
        for (int k = 0; k < 4; ++k) {
          float a = turn + k * Pi / 2;
          Vector2 tip = p + Vector2{std::cos(a), std::sin(a)} * (r * 1.6f);
          Vector2 left = p + Vector2{std::cos(a + Pi / 4), std::sin(a + Pi / 4)} * (r * 0.4f);
          Vector2 right = p + Vector2{std::cos(a - Pi / 4), std::sin(a - Pi / 4)} * (r * 0.4f);
          painter.Triangle(right, tip, left, c);
          painter.Triangle(p, right, left, c);
        }
        break;
      }
      case ParticleShape::Confetti: {
        // A flake turning in the plane and flipping, so it narrows and widens as it falls.
        float turn = (wobble * 360 + t * (200 + 300 * jitter)) * Pi / 180;
        float flip = std::cos(t * (6 + 8 * wobble) + jitter * 6);
        Vector2 a = Vector2{std::cos(turn), std::sin(turn)} * r, b = Vector2{-std::sin(turn), std::cos(turn)} * (r * 0.6f * flip);
        painter.Quad(p - a - b, p + a - b, p + a + b, p - a + b, c);
        break;
      }
    }
  }
}

}  // namespace platform
