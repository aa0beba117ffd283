#include "platform/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/render/Fonts.h"

namespace platform {
namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

}  // namespace

Rgba8 ToRgba8(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

struct SoftwareCanvas::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool ttf = false;
  std::map<int, TTF_Font*> fonts;

  ~Impl() {
    for (auto& [size, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttf) TTF_Quit();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  void Set(Color c) {
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
  }

  TTF_Font* Font(int size) {
    if (!ttf) return nullptr;
    auto [it, added] = fonts.try_emplace(size, nullptr);
    if (added) it->second = TTF_OpenFont(Fonts::Regular().c_str(), size);
    return it->second;
  }
};

SoftwareCanvas::SoftwareCanvas(int width, int height)
    : m_Impl(std::make_unique<Impl>()), m_Width(width), m_Height(height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    throw std::runtime_error("canvas size out of range");
  m_Impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!m_Impl->surface) throw std::runtime_error(std::string("SDL cannot make a surface: ") + SDL_GetError());
  m_Impl->renderer = SDL_CreateSoftwareRenderer(m_Impl->surface);
  if (!m_Impl->renderer) throw std::runtime_error(std::string("SDL cannot make a renderer: ") + SDL_GetError());
  SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_BLEND);
  m_Impl->ttf = TTF_Init() == 0;
}

SoftwareCanvas::~SoftwareCanvas() = default;
SoftwareCanvas::SoftwareCanvas(SoftwareCanvas&&) noexcept = default;
SoftwareCanvas& SoftwareCanvas::operator=(SoftwareCanvas&&) noexcept = default;

void SoftwareCanvas::Clear(Color color) {
  SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_NONE);
  m_Impl->Set(color);
  SDL_RenderClear(m_Impl->renderer);
  SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_BLEND);
}

void SoftwareCanvas::FillRect(float x, float y, float w, float h, Color color) {
  m_Impl->Set(color);
  SDL_FRect r{x, y, w, h};
  SDL_RenderFillRectF(m_Impl->renderer, &r);
}

void SoftwareCanvas::DrawRect(float x, float y, float w, float h, Color color, float thickness) {
  FillRect(x, y, w, thickness, color);
  FillRect(x, y + h - thickness, w, thickness, color);
  FillRect(x, y + thickness, thickness, h - 2 * thickness, color);
  FillRect(x + w - thickness, y + thickness, thickness, h - 2 * thickness, color);
}

void SoftwareCanvas::DrawLine(Vector2 from, Vector2 to, Color color) {
  m_Impl->Set(color);
  SDL_RenderDrawLineF(m_Impl->renderer, from.x, from.y, to.x, to.y);
}

void SoftwareCanvas::FillPolygon(const std::vector<Vector2>& points, Color color) {
  if (points.size() < 3) return;
  SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> vertices;
  for (size_t i = 1; i + 1 < points.size(); ++i)
    for (Vector2 p : {points[0], points[i], points[i + 1]}) vertices.push_back({{p.x, p.y}, c, {0, 0}});
  SDL_RenderGeometry(m_Impl->renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

void SoftwareCanvas::DrawPolygon(const std::vector<Vector2>& points, Color color) {
  for (size_t i = 0; i < points.size(); ++i) DrawLine(points[i], points[(i + 1) % points.size()], color);
}

bool SoftwareCanvas::HasFont() const { return m_Impl->Font(13) != nullptr; }

void SoftwareCanvas::DrawText(float x, float y, const std::string& text, Color color, int pointSize) {
  TTF_Font* font = m_Impl->Font(pointSize);
  if (!font || text.empty()) return;
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), ToSdl(color));
  if (!glyphs) return;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(m_Impl->renderer, glyphs);
  if (texture) {
    SDL_FRect to{x, y, static_cast<float>(glyphs->w), static_cast<float>(glyphs->h)};
    SDL_RenderCopyF(m_Impl->renderer, texture, nullptr, &to);
    SDL_RenderFlush(m_Impl->renderer);
    SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(glyphs);
}

Rgba8 SoftwareCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return {0, 0, 0, 0};
  SDL_RenderFlush(m_Impl->renderer);
  const auto* row = static_cast<const uint8_t*>(m_Impl->surface->pixels) + y * m_Impl->surface->pitch;
  const uint8_t* p = row + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> SoftwareCanvas::Pixels() const {
  SDL_RenderFlush(m_Impl->renderer);
  std::vector<uint8_t> out(static_cast<size_t>(m_Width) * m_Height * 4);
  for (int y = 0; y < m_Height; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * m_Width * 4,
                static_cast<const uint8_t*>(m_Impl->surface->pixels) + y * m_Impl->surface->pitch,
                static_cast<size_t>(m_Width) * 4);
  return out;
}

}  // namespace platform
