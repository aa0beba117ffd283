#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

void TrailRenderer::Describe(Fields<TrailRenderer>& f) {
  DescribeBase(f);
  f.Add("time", &TrailRenderer::time)
      .Add("width", &TrailRenderer::width)
      .Add("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Add("color", &TrailRenderer::color)
      .Add("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::LateUpdate() {
  double now = Engine::Current().GameTime();
  std::erase_if(m_Points, [&](const Point& p) { return now - p.born > time; });
  if (!emitting) return;
  Vector2 here = GetTransform().Position();
  // Compared with the last point added even once it has expired: a trail that stands still fades.
  if (!m_HasLast || Vector2::Distance(m_Last, here) >= minVertexDistance) {
    m_Points.push_back({here, now});
    m_Last = here;
    m_HasLast = true;
  }
}

}  // namespace platform
