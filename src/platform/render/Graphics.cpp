#include "platform/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <stdexcept>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/render/AtlasFont.h"
#include "platform/render/Fonts.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayouter.h"

namespace platform {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must have SDL_Vertex's layout");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

// 32 MB of glyphs is far more than any screen shows at once; past it (text of ever new
// sizes, as when zooming) the atlas starts again rather than growing without end.
constexpr int MaxAtlasPages = 8;

SDL_BlendMode ToSdl(BlendMode blend) {
  switch (blend) {
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Blend: return SDL_BLENDMODE_BLEND;
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
  }
  return SDL_BLENDMODE_BLEND;
}

std::runtime_error SdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

Texture::~Texture() {
  if (m_Texture) SDL_DestroyTexture(m_Texture);
}

struct Graphics::Impl {
  SDL_Surface* surface = nullptr;  // offscreen only
  SDL_Renderer* renderer = nullptr;
  bool software = false;
  bool ttf = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  // Glyphs are rendered white once and tinted when drawn, so neither a changing text nor a
  // fade makes new pictures.
  std::unique_ptr<GlyphAtlas> atlas;
  std::map<std::pair<int, bool>, std::unique_ptr<AtlasFont>> atlasFonts;
  TextLayouter layouter;
  TextBlock block;  // DrawText's, kept for its buffer
  std::vector<Vertex> textVertices;
  std::vector<int> textIndices;
  std::vector<int> textPages;

  ~Impl() {
    atlasFonts.clear();
    atlas.reset();  // before the renderer that holds its pages
    for (auto& [size, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttf) TTF_Quit();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  TTF_Font* Font(int size, bool bold) {
    if (!ttf) ttf = TTF_Init() == 0;
    if (!ttf) return nullptr;
    size = std::clamp(size, 4, 512);
    auto [it, added] = fonts.try_emplace({size, bold}, nullptr);
    if (added) it->second = TTF_OpenFont((bold ? Fonts::Bold() : Fonts::Regular()).c_str(), size);
    return it->second;
  }

  // Null when there is no font. Only called before a layout, never during one, so that
  // emptying a full atlas cannot take pages from glyphs already placed.
  AtlasFont* Glyphs(int size, bool bold) {
    if (atlas && atlas->Pages() > MaxAtlasPages) {
      atlasFonts.clear();
      atlas->Clear();
    }
    TTF_Font* font = Font(size, bold);
    if (!font) return nullptr;
    if (!atlas) atlas = std::make_unique<GlyphAtlas>(renderer);
    auto& glyphs = atlasFonts[{std::clamp(size, 4, 512), bold}];
    if (!glyphs) glyphs = std::make_unique<AtlasFont>(font, *atlas);
    return glyphs.get();
  }

  void LayOut(std::string_view text, const TextStyle& style, float maxWidth, TextAlign align, TextBlock& out) {
    AtlasFont* glyphs = Glyphs(style.pointSize, style.bold);
    if (glyphs) {
      layouter.LayOut(text, *glyphs, glyphs->LineSkip() * style.lineSpacing, maxWidth, align, out);
    } else {
      out.glyphs.clear();
      out.size = {};
      out.lines = 0;
      out.overflowed = false;
    }
  }
};

Graphics::Graphics() : m_Impl(std::make_unique<Impl>()) {}
Graphics::~Graphics() = default;

std::unique_ptr<Graphics> Graphics::Offscreen(int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    throw std::runtime_error("picture size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
  std::unique_ptr<Graphics> g(new Graphics());
  g->m_Impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!g->m_Impl->surface) throw SdlError("SDL cannot make a picture");
  g->m_Impl->renderer = SDL_CreateSoftwareRenderer(g->m_Impl->surface);
  if (!g->m_Impl->renderer) throw SdlError("SDL cannot make a software renderer");
  g->m_Impl->software = true;
  g->m_Name = "software";
  return g;
}

std::unique_ptr<Graphics> Graphics::ForWindow(SDL_Window* window, bool software, bool vsync) {
  std::unique_ptr<Graphics> g(new Graphics());
  SDL_Renderer* r = nullptr;
  if (!software) {
    uint32_t flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r = SDL_CreateRenderer(window, -1, flags);
  }
  if (!r) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    software = true;
  }
  if (!r) throw SdlError("SDL cannot make a renderer for the window");
  g->m_Impl->renderer = r;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    g->m_Name = info.name;
    software = software || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software renderer may claim vsync, but its present does not wait for the display.
    g->m_Vsync = !software && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  g->m_Impl->software = software;
  return g;
}

bool Graphics::IsSoftware() const { return m_Impl->software; }

int Graphics::Width() const {
  if (m_Target) return m_Target->Width();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_Impl->renderer, &w, &h);
  return w;
}

int Graphics::Height() const {
  if (m_Target) return m_Target->Height();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_Impl->renderer, &w, &h);
  return h;
}

std::unique_ptr<Texture> Graphics::CreateTarget(int width, int height, bool smooth) {
  width = std::max(width, 1), height = std::max(height, 1);
  SDL_Texture* t = SDL_CreateTexture(m_Impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!t) throw SdlError("SDL cannot make a drawing target");
  SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return std::unique_ptr<Texture>(new Texture(t, width, height));
}

std::unique_ptr<Texture> Graphics::CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) {
  SDL_Texture* t = SDL_CreateTexture(m_Impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) throw SdlError("SDL cannot make a texture");
  SDL_UpdateTexture(t, nullptr, rgba, width * 4);
  SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return std::unique_ptr<Texture>(new Texture(t, width, height));
}

void Graphics::SetTarget(Texture* target) {
  if (target == m_Target) return;
  SDL_SetRenderTarget(m_Impl->renderer, target ? target->m_Texture : nullptr);
  m_Target = target;
}

void Graphics::Clear(Color color) {
  Rgba8 c = ToRgba8(color);
  SDL_SetRenderDrawColor(m_Impl->renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(m_Impl->renderer);
}

void Graphics::FillRect(const PixelRect& rect, Color color, BlendMode blend) {
  Rgba8 c = ToRgba8(color);
  SDL_SetRenderDrawBlendMode(m_Impl->renderer, ToSdl(blend));
  SDL_SetRenderDrawColor(m_Impl->renderer, c.r, c.g, c.b, c.a);
  SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderFillRectF(m_Impl->renderer, &r);
}

void Graphics::DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                             const Texture* texture, BlendMode blend) {
  if (vertices.empty()) return;
  SDL_Texture* t = texture ? texture->m_Texture : nullptr;
  if (t) SDL_SetTextureBlendMode(t, ToSdl(blend));
  else SDL_SetRenderDrawBlendMode(m_Impl->renderer, ToSdl(blend));
  SDL_RenderGeometry(m_Impl->renderer, t, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                     static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                     static_cast<int>(indices.size()));
}

void Graphics::DrawTexture(const Texture& texture, const PixelRect& dest, Color tint, BlendMode blend,
                           const PixelRect* source) {
  Rgba8 c = ToRgba8(tint);
  SDL_SetTextureBlendMode(texture.m_Texture, ToSdl(blend));
  SDL_SetTextureColorMod(texture.m_Texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture.m_Texture, c.a);
  SDL_FRect to{dest.x, dest.y, dest.w, dest.h};
  if (source) {
    SDL_Rect from{static_cast<int>(std::lround(source->x)), static_cast<int>(std::lround(source->y)),
                  static_cast<int>(std::lround(source->w)), static_cast<int>(std::lround(source->h))};
    SDL_RenderCopyF(m_Impl->renderer, texture.m_Texture, &from, &to);
  } else {
    SDL_RenderCopyF(m_Impl->renderer, texture.m_Texture, nullptr, &to);
  }
}

Vector2 Graphics::MeasureText(const std::string& text, int pointSize, bool bold) {
  m_Impl->LayOut(text, {pointSize, bold}, 0, TextAlign::Left, m_Impl->block);
  return m_Impl->block.size;
}

void Graphics::DrawText(float x, float y, const std::string& text, Color color, int pointSize, bool bold) {
  if (text.empty() || ToRgba8(color).a == 0) return;
  m_Impl->LayOut(text, {pointSize, bold}, 0, TextAlign::Left, m_Impl->block);
  DrawTextBlock(m_Impl->block, x, y, color);
}

TextBlock Graphics::LayoutText(std::string_view text, const TextStyle& style, float maxWidth, TextAlign align) {
  TextBlock block;
  m_Impl->LayOut(text, style, maxWidth, align, block);
  return block;
}

void Graphics::DrawTextBlock(const TextBlock& block, float x, float y, Color color) {
  const Rgba8 tint = ToRgba8(color);
  if (block.glyphs.empty() || tint.a == 0 || !m_Impl->atlas) return;
  std::vector<Vertex>& vertices = m_Impl->textVertices;
  std::vector<int>& indices = m_Impl->textIndices;
  constexpr float ToUv = 1.0f / GlyphAtlas::PageSize;
  // One batch a page, pages in the order the text first uses them (nearly always just one).
  std::vector<int>& pages = m_Impl->textPages;
  pages.clear();
  for (const PlacedGlyph& g : block.glyphs)
    if (std::find(pages.begin(), pages.end(), g.page) == pages.end()) pages.push_back(g.page);
  for (int page : pages) {
    const Texture* texture = m_Impl->atlas->Page(page);
    if (!texture) continue;  // laid out before the atlas was emptied
    vertices.clear();
    indices.clear();
    for (const PlacedGlyph& g : block.glyphs) {
      if (g.page != page) continue;
      const float x0 = x + g.dest.x, y0 = y + g.dest.y, x1 = x0 + g.dest.w, y1 = y0 + g.dest.h;
      const float u0 = g.source.x * ToUv, v0 = g.source.y * ToUv;
      const float u1 = (g.source.x + g.source.w) * ToUv, v1 = (g.source.y + g.source.h) * ToUv;
      // Corners round the edge and triangles sharing the top-left to bottom-right diagonal:
      // the software renderer copies such a pair as one rectangle, exactly.
      const int base = static_cast<int>(vertices.size());
      vertices.push_back({{x0, y0}, tint, {u0, v0}});
      vertices.push_back({{x1, y0}, tint, {u1, v0}});
      vertices.push_back({{x1, y1}, tint, {u1, v1}});
      vertices.push_back({{x0, y1}, tint, {u0, v1}});
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    DrawTriangles(vertices, indices, texture);
  }
}

float Graphics::LineHeight(const TextStyle& style) {
  AtlasFont* glyphs = m_Impl->Glyphs(style.pointSize, style.bold);
  return glyphs ? glyphs->LineSkip() * style.lineSpacing : 0;
}

float Graphics::Ascent(const TextStyle& style) {
  AtlasFont* glyphs = m_Impl->Glyphs(style.pointSize, style.bold);
  return glyphs ? glyphs->Ascent() : 0;
}

TextStats Graphics::GetTextStats() const {
  TextStats stats;
  if (!m_Impl->atlas) return stats;
  stats.pages = m_Impl->atlas->Pages();
  for (const auto& [key, glyphs] : m_Impl->atlasFonts) stats.glyphs += glyphs->Glyphs();
  stats.glyphUploads = m_Impl->atlas->Uploads();
  return stats;
}

PngImage Graphics::ReadPixels() {
  PngImage image;
  image.width = Width();
  image.height = Height();
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  SDL_RenderFlush(m_Impl->renderer);
  SDL_RenderReadPixels(m_Impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4);
  return image;
}

void Graphics::Present() { SDL_RenderPresent(m_Impl->renderer); }

}  // namespace platform
