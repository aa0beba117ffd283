#pragma once
#include <vector>

#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

namespace platform {

/// A trail behind a moving object: after each frame's late updates, while enabled and
/// emitting, the object's position is added once it is minVertexDistance from the last point;
/// points older than `time` game seconds fall away. Drawn as a ribbon that narrows and fades
/// with the age of its points.
class TrailRenderer : public Renderer {
 public:
  struct Point {
    Vector2 position;
    double born = 0;  // game time
  };

  float time = 0.5f;
  float width = 0.2f;
  float minVertexDistance = 0.1f;
  Color color;
  bool emitting = true;

  static void Describe(Fields<TrailRenderer>& f);
  Color* TintColor() override { return &color; }

  const std::vector<Point>& Points() const { return m_Points; }
  int PositionCount() const { return static_cast<int>(m_Points.size()); }
  /// Drops every point; the next frame starts the trail anew where the object is.
  void Clear() {
    m_Points.clear();
    m_HasLast = false;
  }

  void LateUpdate() override;
  void Draw(RenderContext& context) const override;

 private:
  std::vector<Point> m_Points;
  Vector2 m_Last;
  bool m_HasLast = false;
};

}  // namespace platform
