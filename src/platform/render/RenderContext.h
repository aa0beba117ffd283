#pragma once
#include "platform/physics/Bounds.h"
#include "platform/render/Affine2D.h"
#include "platform/render/Painter.h"

namespace platform {

class SceneObject;

/// What a renderer draws with: the painter in world units, the view, and the clocks.
class RenderContext {
 public:
  RenderContext(Painter& painter, const ViewTransform& view, double gameTime, double realTime)
      : m_Painter(painter), m_View(view), m_GameTime(gameTime), m_RealTime(realTime) {}

  Painter& GetPainter() const { return m_Painter; }
  const ViewTransform& View() const { return m_View; }
  double GameTime() const { return m_GameTime; }
  double RealTime() const { return m_RealTime; }
  /// The world box the view covers.
  Bounds ViewBounds() const;
  bool Visible(const Bounds& box) const;

  /// The object's local-to-world map as drawn now: an interpolating body between two physics
  /// steps is drawn where it would be at this moment, not where the last step left it.
  Affine2D ObjectToWorld(const SceneObject& object) const;

 private:
  Painter& m_Painter;
  ViewTransform m_View;
  double m_GameTime, m_RealTime;
};

}  // namespace platform
