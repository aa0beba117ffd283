#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/TextLayout.h"

namespace platform {

/// One character of a font as layout needs it.
struct GlyphInfo {
  float advance = 0;
  PixelRect box;     // the picture relative to the pen at the line's top; empty: nothing to draw
  PixelRect source;  // where the picture is on its atlas page
  int page = -1;
};

/// A font's characters and the kerning between them, in pixels.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual const GlyphInfo& Glyph(char32_t c) = 0;
  virtual float Kerning(char32_t left, char32_t right) = 0;
};

/// Breaks text into lines and places its glyphs (see Graphics::LayoutText). Keeps its
/// buffers between calls, so laying out every frame allocates nothing once warm.
class TextLayouter {
 public:
  void LayOut(std::string_view text, GlyphSource& font, float lineHeight, float maxWidth, TextAlign align,
              TextBlock& out);

 private:
  struct Line {
    size_t firstGlyph;
    float width;
  };
  void LayOutParagraph(size_t from, size_t to);
  void PlaceWordOnNewLine(size_t from, size_t to);
  void Place(size_t from, size_t to);
  /// The width of characters [from, to) placed after what the line holds.
  float WidthAfterPen(size_t from, size_t to);
  void EndLine();
  void Align(TextAlign align, float area);

  std::u32string m_Chars;
  std::vector<Line> m_Lines;
  GlyphSource* m_Font = nullptr;
  TextBlock* m_Out = nullptr;
  float m_LineHeight = 0, m_MaxWidth = 0;
  bool m_Wrap = false;
  // The line being filled.
  float m_Pen = 0, m_Top = 0;
  char32_t m_Previous = 0;
  size_t m_LineFirstGlyph = 0;
  bool m_LineEmpty = true;
};

}  // namespace platform
