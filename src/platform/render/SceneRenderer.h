#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/Vector.h"
#include "platform/render/Graphics.h"
#include "platform/render/PostProcessProfile.h"

namespace platform {

class Camera;
class Engine;

/// The picture-wide effects over a frame: a profile already blended by the volumes' weights.
/// The colour filter and lift grade every colour drawn, the vignette darkens towards the
/// corners, and the glow turns up the layers that glow.
using ScreenEffects = PostProcessProfile;

/// Draws the running scenes as the main camera sees them: every visible renderer off screen
/// skipped, the rest in sorting order, then the screen effects. The picture fills the
/// graphics' output (or its target); the camera's aspect is set from it.
class SceneRenderer {
 public:
  explicit SceneRenderer(Graphics& graphics);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  struct Stats {
    size_t drawn = 0, culled = 0, triangles = 0;
  };

  void Draw(Engine& engine);
  /// Draws with these effects instead of the scene's volumes (tests, benchmarks).
  void OverrideEffects(const ScreenEffects* effects);
  const Stats& LastStats() const { return m_Stats; }

 private:
  void DrawWorld(Engine& engine, Camera& camera, const ScreenEffects& fx);
  void DrawScreenLayers(Engine& engine, const Camera* camera);
  void DrawVignette(const ScreenEffects& fx);

  Graphics& m_Graphics;
  std::unique_ptr<ScreenEffects> m_Override;
  Stats m_Stats;
};

}  // namespace platform
