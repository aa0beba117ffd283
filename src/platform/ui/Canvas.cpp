/*
 * Fits a canvas to the screen and draws its graphics. DrawScreen calls Layout first, since the
 * view and SafeArea depend on the scale and size it sets. The safe insets are one value shared by
 * every canvas.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Painter.h"
#include "platform/ui/CanvasTraversal.h"
#include "platform/ui/Graphic.h"

namespace platform {
namespace {

SafeInsets s_Insets;

}  // namespace

void Canvas::Describe(Fields<Canvas>& f) {
  f.Add("worldCamera", &Canvas::worldCamera)
      .Add("referenceResolution", &Canvas::referenceResolution)
      .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Add("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::Layout(int pixelWidth, int pixelHeight) {
  // The lower limits here and on the next line keep the logarithms and divisions finite.
  m_Pixels = {static_cast<float>(std::max(pixelWidth, 1)), static_cast<float>(std::max(pixelHeight, 1))};
  const float rw = std::max(referenceResolution.x, 1.0f), rh = std::max(referenceResolution.y, 1.0f);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blended in log space, so that half-way is the geometric mean of the two fits.
  const float logScale = std::log2(m_Pixels.x / rw) * (1 - match) + std::log2(m_Pixels.y / rh) * match;
  // Example: 3840 x 1080 pixels, reference 1920 x 1080, match 0.5: the logs 1 and 0 blend to 0.5,
  // so the scale is about 1.414 and the size about 2715 x 764.
  m_Scale = std::exp2(logScale);
  m_Size = m_Pixels / m_Scale;
}

UiRect Canvas::SafeArea() const {
  const SafeInsets in = s_Insets;
  // Insets are in pixels, hence the division; bottom belongs to the minimum corner because y runs
  // up.
  return {{in.left / m_Scale, in.bottom / m_Scale}, {m_Size.x - in.right / m_Scale, m_Size.y - in.top / m_Scale}};
}

void Canvas::SetSafeInsets(SafeInsets insets) { s_Insets = insets; }
SafeInsets Canvas::GetSafeInsets() { return s_Insets; }

bool Canvas::DrawsOver(const Camera* mainCamera) const {
  const Camera* own = worldCamera.Get();
  return !own || own == mainCamera;
}

void Canvas::DrawScreen(Graphics& graphics, double realTime) {
  Layout(graphics.Width(), graphics.Height());
  ViewTransform view{m_Size * 0.5f, m_Scale, m_Pixels.x, m_Pixels.y};
  Painter painter(graphics, view);
  UiDrawContext context{graphics, painter, *this, 1, realTime};
  ForEachGraphic(GetObject(), [&](const Graphic& g, float alpha) {
    // One context serves the whole walk, so alpha is overwritten before each graphic.
    context.alpha = alpha;
    g.DrawGraphic(context);
  });
  painter.Flush();
}

}  // namespace platform
