/*
 * Turns UTF-8 text into positioned glyphs, line by line, for one font and an optional maximum
 * width. The text is decoded once, cut at newlines into paragraphs, and each paragraph is placed
 * word by word from a pen that the helpers share through the members. Words are measured before
 * they are placed, so a line is ended before it would overflow. Horizontal alignment comes last,
 * because it needs the finished line widths.
 */
#include "platform/render/TextLayouter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Utf8.h"

namespace platform {

namespace {
constexpr char32_t Space = U' ';
}

void TextLayouter::LayOut(std::string_view text, GlyphSource& font, float lineHeight, float maxWidth,
                          TextAlign align, TextBlock& out) {
  out.glyphs.clear();
  out.size = {};
  out.lines = 0;
  out.overflowed = false;
  // Empty text gives no lines and zero size, whereas a lone newline gives two empty lines.
  if (text.empty()) return;
  m_Chars.clear();
  for (size_t at = 0; at < text.size();) m_Chars.push_back(DecodeUtf8(text, at));
  m_Lines.clear();
  m_Font = &font;
  m_Out = &out;
  m_LineHeight = lineHeight;
  m_MaxWidth = maxWidth;
  // A maxWidth of 0 or less turns wrapping off; lines then end only at newlines.
  m_Wrap = maxWidth > 0;
  m_Pen = 0, m_Top = 0, m_Previous = 0;
  m_LineEmpty = true;
  m_LineFirstGlyph = 0;

  // Each newline ends a line and the text's end closes the last one, so "a\n" makes two lines, the
  // second empty.
  for (size_t from = 0;;) {
    size_t to = m_Chars.find(U'\n', from);
    LayOutParagraph(from, to == std::u32string::npos ? m_Chars.size() : to);
    EndLine();
    if (to == std::u32string::npos) break;
    from = to + 1;
  }
  float widest = 0;
  for (const Line& line : m_Lines) widest = std::max(widest, line.width);
  out.lines = static_cast<int>(m_Lines.size());
  out.size = {widest, static_cast<float>(out.lines) * lineHeight};
  // Without wrapping there is no box to align in, so lines are aligned within the widest one.
  Align(align, m_Wrap ? maxWidth : widest);
  m_Font = nullptr;
  m_Out = nullptr;
}

void TextLayouter::LayOutParagraph(size_t from, size_t to) {
  const auto skip = [&](size_t at, bool spaces) {
    while (at < to && (m_Chars[at] == Space) == spaces) ++at;
    return at;
  };
  size_t spaces = from, word = skip(from, true);  // leading spaces are kept, as written
  while (true) {
    size_t end = skip(word, false);
    if (word == end) {  // only spaces are left: kept when they fit
      if (spaces < word && (!m_Wrap || m_Pen + WidthAfterPen(spaces, word) <= m_MaxWidth)) Place(spaces, word);
      return;
    }
    // The gap and the word are measured together. With 10-pixel characters, no kerning and
    // maxWidth 50, "ab cd ef" puts "ab cd" at exactly 50 on one line and "ef" on the next.
    if (!m_Wrap || m_Pen + WidthAfterPen(spaces, end) <= m_MaxWidth) {
      Place(spaces, end);
    } else {
      // The spaces at a break are dropped, and so are leading ones the first word does not fit after.
      if (!m_LineEmpty) EndLine();
      PlaceWordOnNewLine(word, end);
    }
    spaces = end;
    word = skip(end, true);
  }
}

void TextLayouter::PlaceWordOnNewLine(size_t from, size_t to) {
  if (WidthAfterPen(from, to) <= m_MaxWidth) return Place(from, to);
  // Alone wider than a line: as many characters on each line as fit, at least one.
  m_Out->overflowed = true;
  for (size_t at = from; at < to; ++at) {
    // An empty line takes its character whatever the width, so the loop always moves on. The last
    // piece's line stays open for the words that follow.
    if (!m_LineEmpty && m_Pen + WidthAfterPen(at, at + 1) > m_MaxWidth) EndLine();
    Place(at, at + 1);
  }
}

// Must add up advances and kerning just as Place does, or words would be judged by a width they do
// not get. It leaves the pen alone.
float TextLayouter::WidthAfterPen(size_t from, size_t to) {
  float width = 0;
  char32_t previous = m_Previous;
  bool first = m_LineEmpty;
  for (size_t at = from; at < to; ++at) {
    char32_t c = m_Chars[at];
    if (!first) width += m_Font->Kerning(previous, c);
    width += m_Font->Glyph(c).advance;
    previous = c, first = false;
  }
  return width;
}

void TextLayouter::Place(size_t from, size_t to) {
  for (size_t at = from; at < to; ++at) {
    char32_t c = m_Chars[at];
    if (!m_LineEmpty) m_Pen += m_Font->Kerning(m_Previous, c);
    const GlyphInfo& g = m_Font->Glyph(c);
    // A glyph without a picture, such as a space may be, still moves the pen below.
    if (g.page >= 0 && g.box.w > 0 && g.box.h > 0)
      m_Out->glyphs.push_back({{m_Pen + g.box.x, m_Top + g.box.y, g.box.w, g.box.h}, g.source, g.page});
    m_Pen += g.advance;
    m_Previous = c;
    m_LineEmpty = false;
  }
}

// The next top comes from the line count, not from adding rounded steps, so rounding never piles
// up: a line height of 18.4 gives 0, 18, 37, 55.
void TextLayouter::EndLine() {
  m_Lines.push_back({m_LineFirstGlyph, m_Pen});
  m_LineFirstGlyph = m_Out->glyphs.size();
  m_Pen = 0;
  m_Previous = 0;
  m_LineEmpty = true;
  // Whole pixels, so that glyphs land on pixels whatever the line spacing.
  m_Top = std::round(static_cast<float>(m_Lines.size()) * m_LineHeight);
}

void TextLayouter::Align(TextAlign align, float area) {
  if (align == TextAlign::Left) return;
  std::vector<PlacedGlyph>& glyphs = m_Out->glyphs;
  for (size_t i = 0; i < m_Lines.size(); ++i) {
    float room = area - m_Lines[i].width;
    // Whole pixels again, or centred glyphs would fall between them.
    float offset = std::floor(align == TextAlign::Center ? room * 0.5f : room);
    // An empty line shares its first glyph index with the next line, so its range is empty and
    // nothing is moved twice.
    size_t end = i + 1 < m_Lines.size() ? m_Lines[i + 1].firstGlyph : glyphs.size();
    for (size_t g = m_Lines[i].firstGlyph; g < end; ++g) glyphs[g].dest.x += offset;
  }
}

}  // namespace platform
