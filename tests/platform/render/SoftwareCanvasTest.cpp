#include <gtest/gtest.h>

#include "platform/render/SoftwareCanvas.h"

using platform::Color;
using platform::Rgba8;
using platform::SoftwareCanvas;

namespace {

TEST(SoftwareCanvasTest, ShapesLandOnTheirPixels) {
  SoftwareCanvas canvas(40, 30);
  canvas.Clear(Color(0, 0, 1));
  canvas.FillRect(10, 5, 10, 10, Color(1, 0, 0));
  canvas.FillPolygon({{20, 20}, {20, 30}, {30, 30}}, Color(0, 1, 0));
  canvas.DrawRect(0, 0, 40, 30, Color(1, 1, 1), 1);

  EXPECT_EQ(canvas.Pixel(15, 10), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(canvas.Pixel(9, 10), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(canvas.Pixel(20, 10), (Rgba8{0, 0, 255, 255}));  // the rectangle ends before x 20
  EXPECT_EQ(canvas.Pixel(22, 28), (Rgba8{0, 255, 0, 255}));  // inside the triangle
  EXPECT_EQ(canvas.Pixel(28, 22), (Rgba8{0, 0, 255, 255}));  // beyond its slope
  EXPECT_EQ(canvas.Pixel(0, 12), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(canvas.Pixel(-1, 0), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(canvas.Pixels().size(), 40u * 30u * 4u);
}

TEST(SoftwareCanvasTest, TranslucentColoursBlend) {
  SoftwareCanvas canvas(4, 4);
  canvas.Clear(Color(0, 0, 0));
  canvas.FillRect(0, 0, 4, 4, Color(1, 1, 1, 0.5f));
  Rgba8 p = canvas.Pixel(1, 1);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_EQ(p.a, 255);
}

TEST(SoftwareCanvasTest, TextDrawsWhenAFontIsThere) {
  SoftwareCanvas canvas(80, 20);
  canvas.Clear(Color(0, 0, 0));
  canvas.DrawText(2, 2, "Rollhop", Color(1, 1, 1), 12);
  if (!canvas.HasFont()) GTEST_SKIP() << "no font";
  int lit = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) lit += canvas.Pixel(x, y).r > 128;
  EXPECT_GT(lit, 20);
}

}  // namespace
