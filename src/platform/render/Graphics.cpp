#include "platform/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <list>
#include <map>
#include <stdexcept>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must have SDL_Vertex's layout");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr size_t TextCacheSize = 64;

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
  // Text pictures made recently, newest first: a label drawn every frame is made once.
  // Text is rendered white once and tinted when drawn, so a fade costs no new textures.
  using TextKey = std::tuple<std::string, int, bool>;
  std::list<std::pair<TextKey, std::unique_ptr<Texture>>> texts;

  ~Impl() {
    texts.clear();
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
    if (added) it->second = TTF_OpenFont(bold ? BoldFontFile : FontFile, size);
    return it->second;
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
  TTF_Font* font = m_Impl->Font(pointSize, bold);
  int w = 0, h = 0;
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Graphics::DrawText(float x, float y, const std::string& text, Color color, int pointSize, bool bold) {
  if (text.empty() || ToRgba8(color).a == 0) return;
  Impl::TextKey key{text, pointSize, bold};
  auto& cache = m_Impl->texts;
  auto hit = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.first == key; });
  if (hit != cache.end()) {
    cache.splice(cache.begin(), cache, hit);
  } else {
    TTF_Font* font = m_Impl->Font(pointSize, bold);
    if (!font) return;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_Impl->renderer, glyphs);
    int w = glyphs->w, h = glyphs->h;
    SDL_FreeSurface(glyphs);
    if (!t) return;
    cache.emplace_front(key, std::unique_ptr<Texture>(new Texture(t, w, h)));
    if (cache.size() > TextCacheSize) cache.pop_back();
  }
  const Texture& t = *cache.front().second;
  DrawTexture(t, {x, y, static_cast<float>(t.Width()), static_cast<float>(t.Height())}, color);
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
