#include "platform/render/AtlasFont.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/render/GlyphAtlas.h"

namespace platform {

AtlasFont::AtlasFont(TTF_Font* font, GlyphAtlas& atlas) : m_Font(font), m_Atlas(atlas) {}

float AtlasFont::LineSkip() const { return static_cast<float>(TTF_FontLineSkip(m_Font)); }
float AtlasFont::Ascent() const { return static_cast<float>(TTF_FontAscent(m_Font)); }

const GlyphInfo& AtlasFont::Glyph(char32_t c) {
  auto [it, added] = m_Glyphs.try_emplace(c);
  if (added) Render(c, it->second);
  return it->second;
}

float AtlasFont::Kerning(char32_t left, char32_t right) {
  auto [it, added] = m_Kerning.try_emplace(static_cast<uint64_t>(left) << 32 | right, 0.0f);
  if (added) it->second = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(m_Font, left, right));
  return it->second;
}

void AtlasFont::Render(char32_t c, GlyphInfo& glyph) {
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(m_Font, c, &minX, &maxX, &minY, &maxY, &advance) != 0) return;
  glyph.advance = static_cast<float>(advance);
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(m_Font, c, SDL_Color{255, 255, 255, 255});
  if (!rendered) return;  // nothing to see (a space renders, a zero-width mark may not)
  SDL_Surface* argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? rendered
                          : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb && SDL_LockSurface(argb) == 0) {
    // The picture is the glyph as a line of one character: its top row is the line's top
    // and its left column the pen, or the glyph's left edge when that is left of the pen.
    const auto alpha = [&](int x, int y) {
      return static_cast<uint8_t>(static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x] >> 24);
    };
    int left = argb->w, right = -1, top = argb->h, bottom = -1;
    for (int y = 0; y < argb->h; ++y)
      for (int x = 0; x < argb->w; ++x)
        if (alpha(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = y;
    if (right >= 0) {
      const int w = right - left + 1, h = bottom - top + 1;
      m_Pixels.assign(static_cast<size_t>(w) * h * 4, 255);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m_Pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = alpha(left + x, top + y);
      GlyphAtlas::Slot slot = m_Atlas.Add(w, h, m_Pixels.data(), w * 4);
      if (slot.page >= 0) {
        glyph.page = slot.page;
        glyph.source = slot.source;
        glyph.box = {static_cast<float>(std::min(0, minX) + left), static_cast<float>(top), static_cast<float>(w),
                     static_cast<float>(h)};
      }
    }
    SDL_UnlockSurface(argb);
  }
  if (argb && argb != rendered) SDL_FreeSurface(argb);
  SDL_FreeSurface(rendered);
}

}  // namespace platform
