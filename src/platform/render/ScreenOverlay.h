#pragma once
#include "platform/render/Renderer.h"

namespace platform {

/// A colour over the whole view (fades, dims), optionally with a round hole centred on its
/// object: an iris that opens as the object's x scale grows (hole radius × scale).
class ScreenOverlay : public Renderer {
 public:
  Color color = Color::Black();
  /// World units at scale 1; 0: no hole, the whole view is covered.
  float holeRadius = 0;
  /// Width of the soft rim of the hole, in world units.
  float softEdge = 0.4f;

  static void Describe(Fields<ScreenOverlay>& f);
  Color* TintColor() override { return &color; }

  void Draw(RenderContext& context) const override;
};

}  // namespace platform
