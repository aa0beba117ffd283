#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderContext.h"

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

void TrailRenderer::Draw(RenderContext& context) const {
  if (m_Points.empty() || !(time > 0)) return;
  std::vector<Vector2> points;
  std::vector<float> widths, coreWidths;
  std::vector<Color> colors, coreColors;
  points.reserve(m_Points.size() + 1);
  const Color core{color.r + (1 - color.r) * 0.6f, color.g + (1 - color.g) * 0.6f, color.b + (1 - color.b) * 0.6f, color.a};
  auto add = [&](Vector2 p, double born) {
    float life = std::clamp(1.0f - static_cast<float>((context.GameTime() - born) / time), 0.0f, 1.0f);
    points.push_back(p);
    // A soft wide ribbon round a brighter core; both narrow to a point and fade with age.
    widths.push_back(width * (0.15f + 0.85f * life));
    colors.push_back({color.r, color.g, color.b, color.a * 0.45f * life * life});
    coreWidths.push_back(width * 0.4f * life);
    coreColors.push_back({core.r, core.g, core.b, core.a * 0.8f * life * life});
  };
  for (const Point& p : m_Points) add(p.position, p.born);
  // The ribbon reaches the object where it is drawn now, not where the last point was taken.
  Affine2D m = context.ObjectToWorld(GetObject());
  add({m.tx, m.ty}, context.GameTime());
  Painter& painter = context.GetPainter();
  painter.SetModel({});
  painter.Strip(points, widths, colors);
  painter.Strip(points, coreWidths, coreColors);
}

}  // namespace platform
