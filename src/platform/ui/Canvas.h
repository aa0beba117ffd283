#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Listed.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenLayer.h"
#include "platform/ui/RectTransform.h"

namespace platform {

/// Insets of the screen that hold no interface (a notch, rounded corners), in pixels.
struct SafeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

/// The root of an interface. Its area is the screen in canvas units: the screen's pixels
/// divided by a scale that makes the reference resolution fit, blending (in log space) between
/// fitting its width (matchWidthOrHeight 0) and its height (1), as phones in either shape
/// need. Elements are laid out in it (y up, origin bottom-left) and drawn over the main
/// camera's picture when that camera is `worldCamera` (or always while it has none), canvases
/// of higher sortingOrder over lower ones. Children of a SafeArea element keep out of the
/// screen's safe insets.
class Canvas : public Component, public Listed<Canvas>, public ScreenLayer {
 public:
  Ref<Camera> worldCamera;
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  int32_t sortingOrder = 0;

  using Listed<Canvas>::All;

  static void Describe(Fields<Canvas>& f);

  Camera* WorldCamera() const { return worldCamera.Get(); }
  void SetWorldCamera(Camera* camera) { worldCamera = camera; }

  /// Sizes the canvas for a screen of that many pixels; done before each frame is drawn and
  /// before a press is hit-tested.
  void Layout(int pixelWidth, int pixelHeight);
  /// Canvas units per pixel's inverse: pixels per canvas unit.
  float ScaleFactor() const { return m_Scale; }
  /// The canvas's area in canvas units, at the last layout.
  Vector2 Size() const { return m_Size; }
  UiRect Area() const { return {{0, 0}, m_Size}; }
  /// The part of the area outside the safe insets, in canvas units.
  UiRect SafeArea() const;
  Vector2 PixelSize() const { return m_Pixels; }
  /// Canvas units (y up) to pixels (y down) and back.
  Vector2 ToPixels(Vector2 p) const { return {p.x * m_Scale, m_Pixels.y - p.y * m_Scale}; }
  Vector2 FromPixels(Vector2 p) const { return {p.x / m_Scale, (m_Pixels.y - p.y) / m_Scale}; }

  /// The safe insets for every canvas (none by default; SDL 2 reports none).
  static void SetSafeInsets(SafeInsets insets);
  static SafeInsets GetSafeInsets();

  /// Drawn by the scene renderer after the world.
  bool DrawsOver(const Camera* mainCamera) const override;
  const Component& LayerComponent() const override { return *this; }
  int32_t ScreenOrder() const override { return sortingOrder; }
  void DrawScreen(Graphics& graphics, double realTime) override;

 private:
  float m_Scale = 1;
  Vector2 m_Size{1920, 1080};
  Vector2 m_Pixels{1920, 1080};
};

}  // namespace platform
