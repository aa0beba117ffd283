#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/render/PixelRect.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SoftwareCanvas.h"
#include "platform/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

/// How a drawing combines with what is already there. Multiply darkens by the colour
/// (dst × src), Add brightens (dst + src × alpha).
enum class BlendMode : int32_t { None = 0, Blend = 1, Add = 2, Multiply = 3 };

/// One corner of a triangle, in pixels (y down), with its colour and texture coordinate.
/// The layout is SDL's own vertex, so lists go to the renderer as they are.
struct Vertex {
  Vector2 position;
  Rgba8 color;
  Vector2 uv;
};

/// What text drawing keeps, for tests and benchmarks.
struct TextStats {
  int pages = 0;             // atlas pages held now
  int glyphs = 0;            // characters known now, of every size
  int64_t glyphUploads = 0;  // pictures copied into pages since the graphics was made
};

/// A picture held by the renderer: uploaded pixels, or a target that drawing can go into.
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }

 private:
  friend class Graphics;
  friend class GlyphAtlas;
  Texture(SDL_Texture* texture, int width, int height) : m_Texture(texture), m_Width(width), m_Height(height) {}
  SDL_Texture* m_Texture;
  int m_Width, m_Height;
};

/// Drawing through one SDL renderer: a window's (accelerated, or software when no GPU
/// renderer opens) or a software renderer drawing into memory with no display at all. The
/// software renderer gives the same pixels for the same calls on every machine, so pictures
/// that tests compare come from it. Main thread only.
class Graphics {
 public:
  /// A software renderer over a picture in memory. Throws std::runtime_error when SDL cannot
  /// make it or the size is out of range (1 to 16384 a side).
  static std::unique_ptr<Graphics> Offscreen(int width, int height);
  /// The window's renderer: accelerated with vsync unless `software`; falls back to the
  /// software renderer when no accelerated one opens. Throws std::runtime_error when none opens.
  static std::unique_ptr<Graphics> ForWindow(SDL_Window* window, bool software, bool vsync);

  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  /// The SDL renderer's name ("software", "opengl", ...).
  const std::string& RendererName() const { return m_Name; }
  bool IsSoftware() const;
  bool HasVsync() const { return m_Vsync; }
  /// The size in pixels of what is drawn into now (the window's pixels on a high-DPI screen).
  int Width() const;
  int Height() const;

  std::unique_ptr<Texture> CreateTarget(int width, int height, bool smooth = true);
  /// Pixels as rows of RGBA bytes, top to bottom.
  std::unique_ptr<Texture> CreateTexture(int width, int height, const uint8_t* rgba, bool smooth = true);
  /// Drawing goes into the target from now on; nullptr: the output.
  void SetTarget(Texture* target);
  Texture* Target() const { return m_Target; }

  void Clear(Color color);
  void FillRect(const PixelRect& rect, Color color, BlendMode blend = BlendMode::Blend);
  /// Triangles: every three indices one triangle (or every three vertices without indices).
  void DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                     const Texture* texture = nullptr, BlendMode blend = BlendMode::Blend);
  /// The whole texture (or `source` of it) stretched over `dest`, tinted by `tint`.
  void DrawTexture(const Texture& texture, const PixelRect& dest, Color tint = Color::White(),
                   BlendMode blend = BlendMode::Blend, const PixelRect* source = nullptr);
  /// UTF-8 text with its top-left corner at (x, y), a line for each '\n'; nothing when no font
  /// is available. Each glyph is rendered once, into an atlas, whatever the text and colour.
  void DrawText(float x, float y, const std::string& text, Color color, int pointSize = 16, bool bold = false);
  /// The size in pixels DrawText's text takes; (0, 0) when no font is available.
  Vector2 MeasureText(const std::string& text, int pointSize = 16, bool bold = false);
  /// Lays UTF-8 text out in lines no wider than maxWidth pixels (<= 0: no wrapping; '\n'
  /// always breaks), each line aligned within maxWidth (or within the widest line when not
  /// wrapping). Lines break at spaces, which are then dropped; a word alone wider than a line
  /// is broken between characters. An empty block when no font is available.
  /// The block refers to atlas pages: draw it with this graphics. The atlas is emptied when
  /// it grows past 8 pages, and a block laid out before that draws nothing: lay it out again.
  TextBlock LayoutText(std::string_view text, const TextStyle& style, float maxWidth, TextAlign align);
  /// Draws a laid-out block with its top-left corner at (x, y), tinted.
  void DrawTextBlock(const TextBlock& block, float x, float y, Color color);
  /// The style's line height in pixels: the font's line skip times the line spacing.
  float LineHeight(const TextStyle& style);
  /// How far below a line's top its baseline is, in pixels.
  float Ascent(const TextStyle& style);
  TextStats GetTextStats() const;

  /// What has been drawn into the current target or the output, as an RGBA picture.
  PngImage ReadPixels();
  /// Shows the frame (a window waits for the display's refresh when vsync is on).
  void Present();

 private:
  struct Impl;
  Graphics();
  std::unique_ptr<Impl> m_Impl;
  Texture* m_Target = nullptr;
  std::string m_Name;
  bool m_Vsync = false;
};

}  // namespace platform
