#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/render/PixelRect.h"

namespace platform {

enum class TextAlign : int32_t { Left, Center, Right };

struct TextStyle {
  int pointSize = 16;
  bool bold = false;
  /// Line height as a share of the font's own line skip.
  float lineSpacing = 1.0f;
};

/// One glyph's picture: `dest` relative to the block's top-left in pixels (y down), `source`
/// in pixels of atlas page `page`.
struct PlacedGlyph {
  PixelRect dest;
  PixelRect source;
  int page;
};

/// Text laid out in lines, ready to draw anywhere (Graphics::LayoutText, DrawTextBlock).
struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  Vector2 size;  // widest line's width, total height (lines * line height)
  int lines = 0;
  bool overflowed = false;  // a single word wider than maxWidth (it is broken by characters instead)
};

}  // namespace platform
