/*
 * Draws a full-screen test ad from scene objects and runs its countdown. Open builds the backdrop,
 * the card and then the controls, and fills in the component's fields before returning it. From
 * then on Update feeds the clock to Tick, which moves the progress bar and the countdown until
 * time is up, then swaps in the close button and emits the end signal once. Button presses only
 * emit a close request, true from the close button and false from skip; the screen stays until
 * Dismiss is called.
 */
#include "platform/ads/TestAdScreen.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

namespace platform::ads {
namespace {

constexpr int Bands = 48;  // the backdrop's gradient, in opaque strips (the cheapest fill)
constexpr float Margin = 40;
constexpr Vector2 CountdownSize{380, 84};
constexpr float CloseSide = 116;

// Blends linearly from a at t = 0 to b at t = 1, alpha included; t is not clamped.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// Creates a child placed by its anchors. When both anchors are the same point, size is the
// element's size; when they span an area, size is added to that area, so zero fills it exactly.
RectTransform& Element(const char* name, SceneObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                       Vector2 size, Vector2 position = {}) {
  SceneObject& o = SceneObject::Create(name, &parent);
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.pivot = pivot;
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return rect;
}

RectTransform& Stretched(const char* name, SceneObject& parent) {
  return Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
}

Image& Fill(SceneObject& o, ImageShape shape, Color color, float cornerRadius = 0) {
  auto& image = o.AddComponent<Image>();
  image.shape = shape;
  image.color = color;
  image.cornerRadius = cornerRadius;
  return image;
}

Text& Label(SceneObject& o, std::string text, float size, Color color, bool bold,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  t.alignment = alignment;
  return t;
}

// A label filling its parent.
Text& LabelIn(SceneObject& parent, std::string text, float size, Color color, bool bold) {
  return Label(Stretched("Label", parent).GetObject(), std::move(text), size, color, bold);
}

// The same advertiser always gets the same bubbles.
uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Advances state and returns a number in [0, 1). The top 24 bits are used because a float holds 24
// bits exactly, so the result cannot round up to 1.
float Unit(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

std::string Stars(float rating) {
  const int full = static_cast<int>(std::floor(rating + 0.25f));  // 4.6 shows four, 4.8 five
  std::string out;
  for (int i = 0; i < 5; ++i) out += i < full ? "\u2605" : "\u2606";
  return out;
}

// Replaces the first {} with the seconds left, rounded up: 4.2 shows 5. The small subtraction
// keeps clock error from showing an extra second, so 5.0000000001 shows 5 rather than 6. Text
// without {} is returned unchanged.
std::string Countdown(const std::string& text, double left) {
  std::string out = text;
  const size_t at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(static_cast<int>(std::ceil(left - 1e-9))));
  return out;
}

void Backdrop(SceneObject& root, const TestAdvertiser& ad) {
  // Takes every press, so that nothing under the ad is tapped; drawn by its bands alone.
  SceneObject& back = Stretched("Backdrop", root).GetObject();
  Fill(back, ImageShape::Rect, {0, 0, 0, 0}).raycastTarget = true;
  // Each strip takes the colour at its middle, running from ad.bottom to ad.top: the lowest spans
  // 0 to 1/48 of the height and is mixed at 1/96.
  for (int i = 0; i < Bands; ++i) {
    const float lo = static_cast<float>(i) / Bands, hi = static_cast<float>(i + 1) / Bands;
    SceneObject& band = Element("Band", back, {0, lo}, {1, hi}, {0.5f, 0.5f}, {0, 1}).GetObject();
    Fill(band, ImageShape::Rect, Mix(ad.bottom, ad.top, (lo + hi) * 0.5f));  // 1 unit over the next: no seam
  }
  // Spread along the top and bottom, where the card leaves the backdrop open.
  uint32_t seed = Hash(ad.name);
  constexpr int Count = 6;
  for (int i = 0; i < Count; ++i) {
    // Each bubble keeps to its own sixth of the width: the first lands between 0.025 and about
    // 0.142. Odd ones go near the top and even ones near the bottom.
    const float x = (i + 0.15f + 0.7f * Unit(seed)) / Count;
    const float y = i % 2 ? 0.78f + 0.2f * Unit(seed) : 0.02f + 0.2f * Unit(seed);
    // Every Unit call advances the shared seed, so adding, removing or reordering one changes all
    // the values after it.
    const float side = 200 + 300 * Unit(seed);
    SceneObject& bubble = Element("Bubble", back, {x, y}, {x, y}, {0.5f, 0.5f}, {side, side}).GetObject();
    Fill(bubble, ImageShape::Circle, WithAlpha(Mix(ad.accent, Color::White(), 0.6f), 0.14f + 0.1f * Unit(seed)));
  }
}

// Lays out the card in fixed units. The icon ends at 70 + 320 = 390, and the text column runs from
// 450 to 1190 of 1240. Down from the top, the name ends at 170, the rating at 232 and the tagline
// at 414; the action starts at 620 - 64 - 112 = 444, so a taller row needs the ones below it
// moved.
void Card(SceneObject& root, const TestAdvertiser& ad) {
  const Color ink{0.11f, 0.13f, 0.2f, 1}, muted{0.36f, 0.39f, 0.47f, 1};
  SceneObject& card =
      Element("Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1240, 620}, {0, -20}).GetObject();
  Image& panel = Fill(card, ImageShape::RoundedRect, Color::White(), 52);
  panel.shadow = 16;

  SceneObject& tile = Element("AppIcon", card, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {320, 320}, {70, 0}).GetObject();
  Fill(tile, ImageShape::RoundedRect, ad.accent, 72).shadow = 10;
  Image& glyph = Fill(Stretched("Icon", tile).GetObject(), ImageShape::None, Color::White());
  glyph.icon = ad.icon;
  glyph.iconScale = 0.62f;

  // The text column right of the icon.
  const float left = 450, width = 740;
  Text& name = Label(Element("Name", card, {0, 1}, {0, 1}, {0, 1}, {width, 110}, {left, -60}).GetObject(), ad.name, 76,
                     ink, true, TextAnchor::MiddleLeft);
  name.wrap = false;
  Label(Element("Rating", card, {0, 1}, {0, 1}, {0, 1}, {width, 60}, {left, -172}).GetObject(),
        Stars(ad.rating) + fmt::format("  {:.1f}", ad.rating), 40, {0.96f, 0.65f, 0.14f, 1}, false,
        TextAnchor::MiddleLeft)
      .wrap = false;
  Label(Element("Tagline", card, {0, 1}, {0, 1}, {0, 1}, {width, 170}, {left, -244}).GetObject(), ad.tagline, 36, muted,
        false, TextAnchor::UpperLeft);

  // Looks like a button; presses on it go to the backdrop, which does nothing with them.
  SceneObject& action = Element("Action", card, {0, 0}, {0, 0}, {0, 0}, {420, 112}, {left, 64}).GetObject();
  Image& pill = Fill(action, ImageShape::Pill, ad.accent);
  pill.gradient = PaletteColor(Color{1, 1, 1, 0.2f});
  pill.shadow = 8;
  LabelIn(action, ad.action, 46, Color::White(), true);
}

}  // namespace

// The returned component belongs to the new root object, so the reference is good until that
// object is destroyed. The countdown starts from the clock read here, not from the first Update.
TestAdScreen& TestAdScreen::Open(const TestAdsSettings& settings, AdKind kind, const TestAdvertiser& advertiser) {
  SceneObject& root = SceneObject::Create("Test ad");
  auto& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = {1920, 1080};
  canvas.matchWidthOrHeight = 1;
  canvas.sortingOrder = settings.sortingOrder;
  Engine::Current().KeepOnLoad(root);

  Backdrop(root, advertiser);
  Card(root, advertiser);
  auto& screen = root.AddComponent<TestAdScreen>();
  screen.m_Kind = kind;
  screen.m_Timing = kind == AdKind::Rewarded ? settings.rewarded : settings.interstitial;
  // An empty text, as interstitials get, makes Tick hide the countdown at the end instead of
  // changing its label.
  screen.m_DoneText = kind == AdKind::Rewarded ? settings.rewardedDoneText : std::string();
  screen.m_OpenedAt = Engine::Current().RealTime();

  // Starts with no width; Tick widens it by moving the right anchor, so the bar follows the
  // screen's width without knowing it.
  SceneObject& progress = Element("Progress", root, {0, 0}, {0, 0}, {0, 0}, {0, 12}).GetObject();
  Fill(progress, ImageShape::Rect, WithAlpha(advertiser.accent, 0.9f));
  screen.m_Progress = progress.GetComponent<RectTransform>();

  // The controls keep clear of notches.
  SceneObject& safe = Stretched("Safe", root).GetObject();
  safe.AddComponent<SafeArea>();

  SceneObject& badge = Element("Badge", safe, {0, 1}, {0, 1}, {0, 1}, {250, 76}, {Margin, -Margin}).GetObject();
  Fill(badge, ImageShape::Pill, {1, 0.83f, 0.25f, 1}).shadow = 6;
  LabelIn(badge, settings.label, 40, {0.12f, 0.1f, 0.05f, 1}, true);

  SceneObject& countdown =
      Element("Countdown", safe, {1, 1}, {1, 1}, {1, 1}, CountdownSize, {-Margin, -Margin}).GetObject();
  Fill(countdown, ImageShape::Pill, {0, 0, 0, 0.62f});
  screen.m_Countdown = countdown;
  screen.m_CountdownLabel = &LabelIn(
      countdown, Countdown(screen.m_Timing.countdownText, screen.m_Timing.countdownSeconds), 38, Color::White(), true);

  // Centred on the countdown's row, in the corner the countdown leaves.
  SceneObject& close =
      Element("Close", safe, {1, 1}, {1, 1}, {1, 1}, {CloseSide, CloseSide}, {-Margin, -Margin + 16}).GetObject();
  Image& disc = Fill(close, ImageShape::Circle, {0, 0, 0, 0.7f});
  disc.outlineColor = PaletteColor(Color{1, 1, 1, 0.85f});
  disc.outlineWidth = 5;
  disc.raycastTarget = true;
  disc.icon = "icon_close";
  disc.iconScale = 0.62f;
  // Capturing the screen by reference works because the button sits under the same root as the
  // screen component.
  close.AddComponent<Button>().Pressed().Connect([&screen] { screen.m_CloseRequested.Emit(true); });
  // Stays hidden until Tick finds the countdown finished, so until then skip, where present, is
  // the only way to ask for a close.
  close.SetActive(false);
  screen.m_Close = close;

  if (kind == AdKind::Rewarded && !settings.skipText.empty()) {
    // Sits left of the countdown with a gap of 24: its right edge is 40 + 380 + 24 = 444 from the
    // right of its parent.
    SceneObject& skip =
        Element("Skip", safe, {1, 1}, {1, 1}, {1, 1}, {190, CountdownSize.y}, {-Margin - CountdownSize.x - 24, -Margin})
            .GetObject();
    Image& pill = Fill(skip, ImageShape::Pill, {0, 0, 0, 0.45f});
    pill.outlineColor = PaletteColor(Color{1, 1, 1, 0.7f});
    pill.outlineWidth = 3;
    pill.raycastTarget = true;
    LabelIn(skip, settings.skipText, 36, Color::White(), true);
    skip.AddComponent<Button>().Pressed().Connect([&screen] {
      // Skip asks for an early close, so a press that arrives after the countdown has ended is
      // ignored.
      if (!screen.m_Over) screen.m_CloseRequested.Emit(false);
    });
    screen.m_Skip = skip;
  }
  return screen;
}

// Destroys the root, and with it every element built under it.
void TestAdScreen::Dismiss() { SceneObject::Destroy(GetObject()); }

const std::string& TestAdScreen::CountdownText() const {
  static const std::string none;
  return m_CountdownLabel ? m_CountdownLabel->text : none;
}

void TestAdScreen::Update() { Tick(Engine::Current().RealTime()); }

// Works from absolute times, so uneven frames do not add up to drift. Opened at 10 with a total of
// 5, a tick at 12 sets the bar to 0.4 and leaves 3 seconds on the label.
void TestAdScreen::Tick(double now) {
  if (m_Over) return;
  const double total = m_Timing.countdownSeconds, elapsed = now - m_OpenedAt;
  // A total of zero or less skips the division, fills the bar and ends the countdown on the first
  // tick.
  const float share = total > 0 ? static_cast<float>(std::min(elapsed / total, 1.0)) : 1;
  m_Progress->anchorMax.x = share;
  if (elapsed < total) {
    SetCountdown(total - elapsed);
    return;
  }
  // From here on Tick returns at once, so the switch to the end state and its signal happen a
  // single time.
  m_Over = true;
  m_Close->SetActive(true);
  if (m_Skip) m_Skip->SetActive(false);
  // With a done text the pill stays but moves aside to 40 + 116 + 30 = 186 from the right, leaving
  // a gap of 30 to the close button.
  if (m_DoneText.empty()) {
    m_Countdown->SetActive(false);
  } else {
    m_CountdownLabel->text = m_DoneText;
    // Beside the close button, which takes the corner.
    m_Countdown->GetComponent<RectTransform>()->SetAnchoredPosition({-Margin - CloseSide - 30, -Margin});
  }
  // Emitted last, so handlers see the controls in their final state and nothing here touches the
  // screen after them.
  m_CountdownEnded.Emit();
}

void TestAdScreen::SetCountdown(double left) { m_CountdownLabel->text = Countdown(m_Timing.countdownText, left); }

}  // namespace platform::ads
