#include "platform/render/GlyphAtlas.h"

#include <SDL.h>

#include "platform/render/Graphics.h"

namespace platform {

namespace {
constexpr int Gap = 1;  // between pictures, so that filtering never reaches a neighbour
}

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer) : m_Renderer(renderer) {}
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::StartPage() {
  SDL_Texture* t =
      SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, PageSize, PageSize);
  if (!t) return false;
  // Clear white rather than clear black: a filtered edge then fades out without darkening.
  std::vector<uint8_t> blank(static_cast<size_t>(PageSize) * PageSize * 4, 255);
  for (size_t i = 3; i < blank.size(); i += 4) blank[i] = 0;
  SDL_UpdateTexture(t, nullptr, blank.data(), PageSize * 4);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  m_Pages.push_back(std::unique_ptr<Texture>(new Texture(t, PageSize, PageSize)));
  m_Shelves.clear();
  m_Bottom = 0;
  return true;
}

GlyphAtlas::Shelf* GlyphAtlas::ShelfFor(int width, int height) {
  // A shelf much taller than the picture would waste the rows above it.
  for (Shelf& s : m_Shelves)
    if (s.height >= height && s.height <= height + height / 3 + 2 && s.x + width <= PageSize) return &s;
  if (m_Bottom + height > PageSize) return nullptr;
  m_Shelves.push_back({m_Bottom, height, 0});
  m_Bottom += height;
  return &m_Shelves.back();
}

GlyphAtlas::Slot GlyphAtlas::Add(int width, int height, const uint8_t* rgba, int pitch) {
  const int w = width + Gap, h = height + Gap;
  if (width <= 0 || height <= 0 || w > PageSize || h > PageSize) return {};
  Shelf* shelf = m_Pages.empty() ? nullptr : ShelfFor(w, h);
  if (!shelf) {
    if (!StartPage()) return {};
    shelf = ShelfFor(w, h);
  }
  SDL_Rect to{shelf->x, shelf->y, width, height};
  if (SDL_UpdateTexture(m_Pages.back()->m_Texture, &to, rgba, pitch) != 0) return {};
  shelf->x += w;
  ++m_Uploads;
  return {m_FirstPage + Pages() - 1,
          {static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(width), static_cast<float>(height)}};
}

const Texture* GlyphAtlas::Page(int page) const {
  int i = page - m_FirstPage;
  return i >= 0 && i < Pages() ? m_Pages[i].get() : nullptr;
}

void GlyphAtlas::Clear() {
  m_FirstPage += Pages();
  m_Pages.clear();
  m_Shelves.clear();
  m_Bottom = 0;
}

}  // namespace platform
