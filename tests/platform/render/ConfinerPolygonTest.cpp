#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/render/ConfinerPolygon.h"

namespace {

using platform::ConfinerPolygon;
using platform::Vector2;

constexpr float Tolerance = 1e-3f;

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inside (or on) a counter-clockwise convex ring, within the tolerance.
bool Inside(const std::vector<Vector2>& ring, Vector2 p) {
  for (size_t i = 0; i < ring.size(); ++i) {
    Vector2 a = ring[i], b = ring[(i + 1) % ring.size()];
    if (Cross(a, b, p) / Vector2::Distance(a, b) < -Tolerance) return false;
  }
  return true;
}

bool ViewInside(const std::vector<Vector2>& ring, Vector2 c, Vector2 h) {
  for (Vector2 corner : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
    if (!Inside(ring, c + corner)) return false;
  return true;
}

// Targets at and beyond every corner and edge middle of the ring, and at its middle.
std::vector<Vector2> Sweep(const std::vector<Vector2>& ring) {
  Vector2 mid;
  for (Vector2 p : ring) mid += p * (1.0f / ring.size());
  std::vector<Vector2> out{mid};
  for (size_t i = 0; i < ring.size(); ++i) {
    Vector2 edgeMid = (ring[i] + ring[(i + 1) % ring.size()]) * 0.5f;
    for (Vector2 at : {ring[i], edgeMid})
      for (float k : {0.0f, 0.3f, 1.0f, 4.0f}) out.push_back(at + (at - mid) * k);
  }
  return out;
}

TEST(ConfinerPolygonTest, ARectangleClampsTheCentreOnEachAxis) {
  ConfinerPolygon bounds({{0, 0}, {40, 0}, {40, 20}, {0, 20}});
  Vector2 h{10, 5};
  for (Vector2 target : Sweep({{0, 0}, {40, 0}, {40, 20}, {0, 20}})) {
    Vector2 c = bounds.Confine(target, h);
    EXPECT_NEAR(c.x, std::clamp(target.x, 10.0f, 30.0f), Tolerance) << target.x << "," << target.y;
    EXPECT_NEAR(c.y, std::clamp(target.y, 5.0f, 15.0f), Tolerance) << target.x << "," << target.y;
  }
}

TEST(ConfinerPolygonTest, ConvexOutlinesKeepEveryViewCornerInsideAndMoveTheViewNoFurtherThanNeeded) {
  const std::vector<std::vector<Vector2>> rings = {
      {{0, 0}, {30, 2}, {36, 14}, {20, 24}, {2, 18}},           // irregular pentagon
      {{-10, -5}, {10, -5}, {0, 25}},                           // a tall triangle
      {{0, 0}, {50, 0}, {60, 10}, {60, 20}, {10, 20}, {0, 10}},  // a box with cut corners
  };
  Vector2 h{4, 2.5f};
  for (size_t r = 0; r < rings.size(); ++r) {
    // The points listed clockwise must work as well as counter-clockwise.
    std::vector<Vector2> reversed(rings[r].rbegin(), rings[r].rend());
    ConfinerPolygon bounds(reversed);
    for (Vector2 target : Sweep(rings[r])) {
      SCOPED_TRACE(testing::Message() << "ring " << r << " target " << target.x << "," << target.y);
      Vector2 c = bounds.Confine(target, h);
      EXPECT_TRUE(ViewInside(rings[r], c, h)) << c.x << "," << c.y;
      if (ViewInside(rings[r], target, h)) {
        EXPECT_LT(Vector2::Distance(c, target), Tolerance);
      }
      // Nearest: no centre on a fine grid that keeps the view inside is closer to the target.
      float moved = Vector2::Distance(c, target);
      for (float x = -12; x <= 62; x += 0.5f)
        for (float y = -6; y <= 26; y += 0.5f)
          if (ViewInside(rings[r], {x, y}, h)) {
            ASSERT_GE(Vector2::Distance({x, y}, target), moved - 0.01f) << x << "," << y;
          }
    }
  }
}

TEST(ConfinerPolygonTest, AViewTooWideIsCentredAndOneTooTallStandsOnTheFloor) {
  ConfinerPolygon bounds({{0, 0}, {40, 0}, {40, 10}, {0, 10}});
  struct Case {
    Vector2 target, half, expected;
  };
  const Case cases[] = {
      {{3, 9}, {5, 6}, {5, 6}},      // too tall: on the floor, x still kept in
      {{38, 1}, {25, 2}, {20, 2}},   // too wide: x centred, y still kept in
      {{-9, 40}, {30, 8}, {20, 8}},  // both
      {{12, 7}, {5, 5}, {12, 5}},    // exactly as tall: fills it
  };
  for (const Case& c : cases) {
    Vector2 got = bounds.Confine(c.target, c.half);
    EXPECT_NEAR(got.x, c.expected.x, Tolerance) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(got.y, c.expected.y, Tolerance) << c.target.x << "," << c.target.y;
  }
  // A slanted sliver the view fits in neither way still gives a place inside the outline.
  ConfinerPolygon sliver({{0, 0}, {20, 19}, {19, 20}});
  Vector2 got = sliver.Confine({50, -50}, {3, 2});
  EXPECT_TRUE(Inside({{0, 0}, {20, 19}, {19, 20}}, got));
}

TEST(ConfinerPolygonTest, AConcaveOutlineConfinesToItsHullAndNoPointsConfineNothing) {
  // An L: the notch at the top right belongs to the hull.
  ConfinerPolygon l({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
  EXPECT_EQ(l.Hull().size(), 5u);
  Vector2 inNotch{13, 13};
  Vector2 c = l.Confine(inNotch, {1, 1});
  EXPECT_NEAR(c.x, 13, Tolerance);
  EXPECT_NEAR(c.y, 13, Tolerance);

  ConfinerPolygon none({});
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Confine({7, -3}, {5, 5}), Vector2(7, -3));
}

}  // namespace
