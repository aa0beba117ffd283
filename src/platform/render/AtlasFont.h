#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/TextLayouter.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class GlyphAtlas;

/// One font's glyphs, each rendered once into the atlas when first asked for, and the
/// kerning between pairs, looked up once.
class AtlasFont : public GlyphSource {
 public:
  /// `font` stays open while this lives.
  AtlasFont(TTF_Font* font, GlyphAtlas& atlas);

  const GlyphInfo& Glyph(char32_t c) override;
  float Kerning(char32_t left, char32_t right) override;
  float LineSkip() const;
  float Ascent() const;
  /// Characters known so far.
  int Glyphs() const { return static_cast<int>(m_Glyphs.size()); }

 private:
  void Render(char32_t c, GlyphInfo& glyph);

  TTF_Font* m_Font;
  GlyphAtlas& m_Atlas;
  std::unordered_map<char32_t, GlyphInfo> m_Glyphs;
  std::unordered_map<uint64_t, float> m_Kerning;
  std::vector<uint8_t> m_Pixels;
};

}  // namespace platform
