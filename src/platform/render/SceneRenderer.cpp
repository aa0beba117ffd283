#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

bool Drawable(const Renderer& r) {
  if (!r.IsAlive() || !r.IsVisible()) return false;
  Scene::Kind kind = r.GetObject().GetScene().GetKind();
  return kind != Scene::Kind::Staging;
}

}  // namespace

SceneRenderer::SceneRenderer(Graphics& graphics) : m_Graphics(graphics) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::OverrideEffects(const ScreenEffects* effects) {
  m_Override = effects ? std::make_unique<ScreenEffects>(*effects) : nullptr;
}

void SceneRenderer::Draw(Engine& engine) {
  m_Stats = {};
  Camera* camera = Camera::Main();
  if (!camera) {
    m_Graphics.Clear({0.08f, 0.09f, 0.12f, 1});
    return;
  }
  const int w = m_Graphics.Width(), h = m_Graphics.Height();
  camera->SetAspect(static_cast<float>(w) / static_cast<float>(std::max(h, 1)));
  ScreenEffects fx = m_Override ? *m_Override : PostProcessVolume::Evaluate(*camera);
  DrawWorld(engine, *camera, fx);
  if (fx.vignetteIntensity > 0.001f) DrawVignette(fx);
  DrawScreenLayers(engine, camera);
}

// Interfaces over the finished picture: not graded, not vignetted.
void SceneRenderer::DrawScreenLayers(Engine& engine, const Camera* camera) {
  std::vector<ScreenLayer*> layers;
  for (ScreenLayer* layer : ScreenLayer::All()) {
    const Component& c = layer->LayerComponent();
    if (!c.Awoken() || !c.IsActiveAndEnabled() || c.GetObject().GetScene().GetKind() == Scene::Kind::Staging) continue;
    if (layer->DrawsOver(camera)) layers.push_back(layer);
  }
  std::stable_sort(layers.begin(), layers.end(), [](ScreenLayer* a, ScreenLayer* b) { return a->ScreenOrder() < b->ScreenOrder(); });
  for (ScreenLayer* layer : layers) layer->DrawScreen(m_Graphics, engine.RealTime());
}

void SceneRenderer::DrawWorld(Engine& engine, Camera& camera, const ScreenEffects& fx) {
  const int w = m_Graphics.Width(), h = m_Graphics.Height();
  Vector2 half = camera.HalfExtents();
  ViewTransform view{camera.GetTransform().Position(), static_cast<float>(h) / (2 * half.y), static_cast<float>(w),
                     static_cast<float>(h)};
  Painter painter(m_Graphics, view);
  // The grade goes into every colour drawn rather than over the finished picture: the same
  // result without a pass over every pixel.
  painter.SetColorGrade(fx.colorFilter, fx.lift);
  painter.SetGlow(fx.glowIntensity);
  m_Graphics.Clear(painter.Graded(camera.backgroundColor));
  RenderContext context(painter, view, engine.GameTime(), engine.RealTime());

  std::vector<const Renderer*> drawn;
  for (const Renderer* r : Renderer::All()) {
    if (!Drawable(*r)) continue;
    if (auto box = r->DrawBounds(context); box && !context.Visible(*box)) {
      ++m_Stats.culled;
      continue;
    }
    drawn.push_back(r);
  }
  std::sort(drawn.begin(), drawn.end(), [](const Renderer* a, const Renderer* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->Serial() < b->Serial();
  });
  for (const Renderer* r : drawn) r->Draw(context);
  painter.Flush();
  m_Stats.drawn = drawn.size();
  m_Stats.triangles = painter.TrianglesDrawn();
}

// Rings of vertices round the centre, clear inside and the vignette's colour towards the
// corners: the darkening is done by the triangles' colour blend, not per pixel.
void SceneRenderer::DrawVignette(const ScreenEffects& fx) {
  const float w = static_cast<float>(m_Graphics.Width()), h = static_cast<float>(m_Graphics.Height());
  const float smooth = std::clamp(fx.vignetteSmoothness, 0.05f, 1.0f);
  const float intensity = std::clamp(fx.vignetteIntensity, 0.0f, 1.0f);
  // Radii as shares of the half-diagonal ellipse: clear up to `inner`, full at the corners.
  const float radii[] = {1.0f - 0.75f * smooth, 1.0f - 0.35f * smooth, 1.0f, 1.6f};
  const float alphas[] = {0, 0.35f, 0.8f, 1};
  const int segments = 48;
  const float rx = w * 0.5f * std::numbers::sqrt2_v<float>, ry = h * 0.5f * std::numbers::sqrt2_v<float>;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  for (int ring = 0; ring < 4; ++ring)
    for (int k = 0; k < segments; ++k) {
      float t = 2 * Pi * k / segments;
      Color c = fx.vignetteColor;
      c.a *= alphas[ring] * intensity;
      vertices.push_back({{w * 0.5f + rx * radii[ring] * std::cos(t), h * 0.5f + ry * radii[ring] * std::sin(t)}, ToRgba8(c), {}});
    }
  for (int ring = 0; ring < 3; ++ring)
    for (int k = 0; k < segments; ++k) {
      int a = ring * segments + k, b = ring * segments + (k + 1) % segments;
      indices.insert(indices.end(), {a, b, b + segments, a, b + segments, a + segments});
    }
  m_Graphics.DrawTriangles(vertices, indices, nullptr, BlendMode::Blend);
}

}  // namespace platform
