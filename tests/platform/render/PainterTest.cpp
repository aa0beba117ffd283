#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Graphics.h"
#include "platform/render/Painter.h"

namespace {

using namespace platform;

// How far p lies inside the rounded rectangle (negative: outside), in its own units.
float Inside(Vector2 p, Vector2 lo, Vector2 hi, float r) {
  const Vector2 centre = (lo + hi) * 0.5f, straight{(hi.x - lo.x) * 0.5f - r, (hi.y - lo.y) * 0.5f - r};
  const float dx = std::fabs(p.x - centre.x) - straight.x, dy = std::fabs(p.y - centre.y) - straight.y;
  const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  return r - (std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f));
}

// Opaque rounded panels and pills are filled as rectangles and corner fans; at any scale and
// sub-pixel position no pixel well inside the shape may be left unfilled between the two.
TEST(PainterTest, OpaqueRoundedShapesLeaveNoGapsAtAnyScaleOrOffset) {
  constexpr int W = 400, H = 200;
  const Color red{1, 0, 0, 1};
  for (float scale : {0.5f, 0.711f, 1.0f, 1.333f})
    for (float offset : {0.0f, 0.3f, 0.5f, 0.8f})
      for (float roundness : {0.25f, 0.5f}) {  // 0.5: a pill
        SCOPED_TRACE(testing::Message() << "scale " << scale << ", offset " << offset << ", roundness " << roundness);
        auto graphics = Graphics::Offscreen(W, H);
        graphics->Clear(Color::White());
        const ViewTransform view{{W * 0.5f / scale, H * 0.5f / scale}, scale, W, H};
        const Vector2 lo{(30 + offset) / scale, (40 + offset) / scale},
            hi{(330 + offset) / scale, (150 + offset) / scale};
        const float radius = std::min(hi.x - lo.x, hi.y - lo.y) * roundness;
        {
          Painter painter(*graphics, view);
          painter.RoundedRect(lo, hi, radius, red);
          painter.Flush();
        }
        const PngImage image = graphics->ReadPixels();
        int gaps = 0;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            // Two pixels in: clear of the edge and of the curve's straight segments.
            if (Inside(view.ToWorld({x + 0.5f, y + 0.5f}), lo, hi, radius) * scale < 2) continue;
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * W + x) * 4];
            gaps += !(p[0] == 255 && p[1] == 0 && p[2] == 0);
          }
        EXPECT_EQ(gaps, 0);
      }
}

}  // namespace
