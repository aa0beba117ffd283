#pragma once
#include <string>

#include "platform/render/Renderer.h"

namespace platform {

/// A line of text in the world, centred on its object: `size` world units tall, so that it
/// grows and shrinks with the view like everything else. `pulse` swings its alpha that many
/// times a second (a "tap to start" that breathes).
class TextRenderer : public Renderer {
 public:
  std::string text;
  float size = 1;
  Color color = Color::White();
  bool bold = false;
  float pulse = 0;
  /// A shadow this many world units below and right of the text (0: none).
  float shadow = 0;
  /// Placed on the view instead of in the world: the object's local position is then its
  /// offset from the view's centre, in world units, and `size` is a share of the view height.
  bool screenSpace = false;

  static void Describe(Fields<TextRenderer>& f);
  Color* TintColor() override { return &color; }

  void Draw(RenderContext& context) const override;
};

}  // namespace platform
