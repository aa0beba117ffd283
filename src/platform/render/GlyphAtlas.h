#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/PixelRect.h"

struct SDL_Renderer;

namespace platform {

class Texture;

/// Pages of glyph pictures (white, shaped by alpha) that text is drawn from. Pictures go in
/// rows as tall as their tallest, a pixel apart; a full page is left as it is and a new one
/// started. Pages are numbered from the first ever made, and a number is never used again,
/// so what still names a page that has been dropped finds nothing rather than other glyphs.
class GlyphAtlas {
 public:
  /// A power of two, so that pixel positions are exact as texture coordinates.
  static constexpr int PageSize = 1024;

  explicit GlyphAtlas(SDL_Renderer* renderer);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  struct Slot {
    int page = -1;  // -1: not stored (larger than a page, or the renderer refused)
    PixelRect source;
  };
  /// Copies a picture of rows of RGBA bytes, `pitch` bytes apart, into a page.
  Slot Add(int width, int height, const uint8_t* rgba, int pitch);
  /// The page with that number; nullptr when there is none (any more).
  const Texture* Page(int page) const;
  int Pages() const { return static_cast<int>(m_Pages.size()); }
  /// Pictures copied in since the atlas was made.
  int64_t Uploads() const { return m_Uploads; }
  /// Drops every page.
  void Clear();

 private:
  struct Shelf {
    int y, height, x;  // x: where the next picture goes
  };
  bool StartPage();
  Shelf* ShelfFor(int width, int height);

  SDL_Renderer* m_Renderer;
  std::vector<std::unique_ptr<Texture>> m_Pages;
  int m_FirstPage = 0;           // the number of m_Pages[0]
  std::vector<Shelf> m_Shelves;  // of the last page
  int m_Bottom = 0;              // the last page's first row under its shelves
  int64_t m_Uploads = 0;
};

}  // namespace platform
