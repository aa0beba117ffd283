/*
 * Checks where UI elements end up on the canvas, from plain anchors through nested and scaled
 * parents to layout groups, safe areas and screen scaling. Elements are made by the shared UI
 * fixture on a 1000 x 500 canvas with y up, and the tests compare the rectangle asked for after
 * the settings are in place. Later changes to scale or alignment must show in the next Rect()
 * without a further call.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/SafeArea.h"

namespace {

using namespace platform;

class RectTransformTest : public ui_test::UiWorld {};

// Compares corners with a small tolerance because they come out of float arithmetic; `min` is the
// lower-left corner.
void ExpectRect(const UiRect& r, Vector2 min, Vector2 max, const char* what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheElement) {
  struct Case {
    const char* what;
    // `size` is added to the span between the anchors, so it is the full size when they coincide
    // and a margin, often negative, when they stretch.
    Vector2 anchorMin, anchorMax, pivot, size, position;
    Vector2 min, max;
  };
  // Top-left case: the anchor is at (0, 500), the position moves the pivot to (20, 480), and a
  // pivot of (0, 1) hangs the 200 x 80 box below and right of it. Stretched case: 1000 - 40 and
  // 500 - 20 leave 960 x 480 about the centre.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {450, 225}, {550, 275}},
      {"centred, moved up", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 100}, {450, 325}, {550, 375}},
      {"top-left corner, pivot at its own top-left", {0, 1}, {0, 1}, {0, 1}, {200, 80}, {20, -20}, {20, 400}, {220, 480}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {200, 80}, {-10, 10}, {790, 10}, {990, 90}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10}, {980, 490}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, 0}, {0, 440}, {1000, 500}},
  };
  for (const Case& c : cases) {
    auto& rect = Element(c.what, c.anchorMin, c.anchorMax, c.size, c.position);
    // Set after the position, so Rect() must use the pivot as it stands when asked.
    rect.pivot = c.pivot;
    ExpectRect(rect.Rect(), c.min, c.max, c.what);
  }
}

TEST_F(RectTransformTest, ChildrenSitInTheirParentAndScaleWithIt) {
  auto& panel = Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
  auto& button = Element("Button", {0, 0}, {0, 0}, {100, 50}, {60, 35}, &panel.GetObject());
  // The panel's lower-left corner is (300, 150), so the centre is (360, 185), less and plus half
  // of 100 x 50.
  ExpectRect(button.Rect(), {310, 160}, {410, 210}, "its centre 60 and 35 from the panel's corner");
  // The panel popping in at half size takes its children with it, about its own centre.
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(panel.Rect(), {400, 200}, {600, 300}, "the panel at half size");
  // Distances from the panel's centre (500, 250) halve: the left edge goes from 310 to 500 - 95 =
  // 405.
  ExpectRect(button.Rect(), {405, 205}, {455, 230}, "its button too");
}

TEST_F(RectTransformTest, AVerticalGroupStacksItsActiveChildren) {
  auto& list = Element("List", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 400});
  auto& group = list.GetObject().AddComponent<LayoutGroup>();
  group.spacing = 10;
  group.paddingTop = 20;
  group.alignment = LayoutAlign::Start;
  auto& a = Element("A", {}, {}, {0, 50}, {}, &list.GetObject());
  auto& hidden = Element("Hidden", {}, {}, {0, 500}, {}, &list.GetObject());
  hidden.GetObject().SetActive(false);
  auto& b = Element("B", {}, {}, {0, 0}, {}, &list.GetObject());
  b.GetObject().AddComponent<LayoutElement>().preferredHeight = 80;
  // The list spans (350, 50) to (650, 450). Padding lowers the start to 430, and A takes 50 below
  // it. The children have no width of their own and get the list's.
  ExpectRect(a.Rect(), {350, 380}, {650, 430}, "first, under the padding");
  // B starts one spacing of 10 below 380. The hidden child adds neither height nor spacing, and
  // the preferred height of 80 stands in for B's zero size.
  ExpectRect(b.Rect(), {350, 290}, {650, 370}, "second, past the hidden one and the spacing");
  group.alignment = LayoutAlign::Center;
  // The run is 50 + 10 + 80 = 140 high in a space of 380, so half of the spare 240 moves its top
  // from 430 to 310.
  ExpectRect(a.Rect(), {350, 260}, {650, 310}, "the run centred in the padded space");
}

TEST_F(RectTransformTest, TheSafeAreaKeepsClearOfTheInsets) {
  // The insets run left, top, right, bottom, as the expected rectangle shows.
  Canvas::SetSafeInsets({40, 0, 60, 20});
  auto& safe = Element("Safe", {0, 0}, {1, 1}, {0, 0});
  safe.GetObject().AddComponent<SafeArea>();
  auto& corner = Element("Corner", {1, 0}, {1, 0}, {100, 100}, {}, &safe.GetObject());
  corner.pivot = {1, 0};
  ExpectRect(safe.Rect(), {40, 20}, {940, 500}, "the screen less its insets");
  ExpectRect(corner.Rect(), {840, 20}, {940, 120}, "a corner button inside it");
  // The insets are static and would otherwise carry over into later tests.
  Canvas::SetSafeInsets({});
}

TEST_F(RectTransformTest, TheCanvasFitsTheReferenceToEveryScreenShape) {
  canvas->referenceResolution = {1920, 1080};
  struct Case {
    const char* what;
    int w, h;
    float match;
    Vector2 size;
  };
  const Case cases[] = {
      {"16:9, as designed", 1280, 720, 0.5f, {1920, 1080}},
      {"16:9 at 4K", 3840, 2160, 0.5f, {1920, 1080}},
      {"19.5:9 matched on height", 2340, 1080, 1, {2340, 1080}},
      {"4:3 matched on width", 1024, 768, 0, {1920, 1440}},
  };
  for (const Case& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    canvas->Layout(c.w, c.h);
    EXPECT_NEAR(canvas->Size().x, c.size.x, 0.5f) << c.what;
    EXPECT_NEAR(canvas->Size().y, c.size.y, 0.5f) << c.what;
    // Canvas y runs up and pixel y runs down, so the canvas's lower-right corner is pixel (w, h).
    Vector2 corner = canvas->ToPixels({canvas->Size().x, 0});
    EXPECT_NEAR(corner.x, c.w, 0.01f) << c.what;  // the canvas covers the screen exactly
    EXPECT_NEAR(corner.y, c.h, 0.01f) << c.what;
  }
  // Half-way between the fits: the geometric mean of the two scales.
  canvas->matchWidthOrHeight = 0.5f;
  canvas->Layout(1024, 768);
  // About 0.6158; the plain average of the two scales would be 0.6222, well outside the tolerance.
  EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt((1024.0f / 1920) * (768.0f / 1080)), 1e-5);
}

}  // namespace
