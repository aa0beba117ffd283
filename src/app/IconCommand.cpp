#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/Subcommand.h"
#include "platform/core/Engine.h"
#include "platform/render/Affine2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Painter.h"
#include "platform/render/Palette.h"
#include "platform/render/PngWriter.h"

namespace app {
namespace {

using platform::Affine2D;
using platform::Color;
using platform::Vector2;

constexpr int MinSize = 16, MaxSize = 1024;
// Drawn this many pixels a side or fewer before shrinking: the software renderer does not
// smooth edges, so the icon is drawn large and averaged down.
constexpr int MaxDrawnSide = 2048;
constexpr std::string_view HeroMaterial = "hero_regular";
constexpr std::string_view World = "Forest";

bool ParseSize(const std::string& text, int& size) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() && size >= MinSize && size <= MaxSize;
}

// A colour of the world's palette, or the fallback where the palette lacks it (as "@slot:#rgb"
// in the data).
Color Slot(std::string_view name, Color fallback) {
  platform::PaletteColor c{fallback};
  c.slot = platform::Palette::Slot(name);
  return platform::Palette::Resolve(c);
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Where things sit, in icon units: the icon is [-0.5, 0.5] each way, y up.
struct Layout {
  float heroRadius;
  Vector2 heroCentre;
  float groundTop;  // the grass line the hero rolls on
};

Layout LayoutFor(bool maskable) {
  // A maskable icon may be cropped to as little as the circle of radius 0.4 about the centre:
  // the hero, rim included, stays inside it with room to spare.
  const float radius = maskable ? 0.28f : 0.34f;
  const Vector2 centre{0, maskable ? -0.045f : -0.025f};
  // The ball sinks a little into the grass, so it reads as resting on it.
  return {radius, centre, centre.y - radius + 0.015f};
}

constexpr float GrassDepth = 0.05f;

void DrawBackground(platform::Painter& p, const Layout& at) {
  const Color skyTop = Slot("skyTop", {0.25f, 0.61f, 0.88f}), skyBottom = Slot("skyBottom", {0.82f, 0.94f, 1});
  const Color grass = Slot("grass", {0.37f, 0.69f, 0.25f}), soil = Slot("soil", {0.55f, 0.35f, 0.21f});
  const Color near = Slot("near", {0.47f, 0.68f, 0.54f}), mid = Slot("mid", {0.56f, 0.75f, 0.72f});
  p.SetModel(Affine2D{});
  p.SetBlend(platform::BlendMode::None);
  p.VerticalGradient({-0.5f, at.groundTop}, {0.5f, 0.5f}, skyBottom, skyTop);
  // Two round hills behind the ground, the far one paler, as the level's backdrop has.
  p.Circle({0.42f, at.groundTop - 0.28f}, 0.5f, mid);
  p.Circle({-0.45f, at.groundTop - 0.36f}, 0.52f, near);
  // Grass on soil, a darker line between them.
  const float soilTop = at.groundTop - GrassDepth;
  p.Rect({-0.5f, -0.5f}, {0.5f, soilTop}, soil);
  p.Rect({-0.5f, soilTop}, {0.5f, at.groundTop}, grass);
  p.Rect({-0.5f, soilTop - 0.012f}, {0.5f, soilTop}, Mix(grass, soil, 0.6f));
  p.SetBlend(platform::BlendMode::Blend);
}

void DrawHero(platform::Painter& p, const platform::Material& hero, const Layout& at) {
  // Short speed streaks trailing off the ball's back, their ends tucked behind it.
  const Color streak = Slot("cloud", {1, 1, 1});
  const Color faded{streak.r, streak.g, streak.b, 0.85f};
  p.SetModel(Affine2D{});
  for (auto [height, shown] : {std::pair{0.4f, 0.25f}, std::pair{0.0f, 0.36f}, std::pair{-0.4f, 0.2f}}) {
    const float y = at.heroCentre.y + height * at.heroRadius;
    const float edge = at.heroCentre.x - at.heroRadius * std::sqrt(1 - height * height);
    Vector2 start{edge - shown * at.heroRadius, y}, end{edge + at.heroRadius * 0.1f, y};
    p.Line(start, end, at.heroRadius * 0.1f, faded);
    p.Circle(start, at.heroRadius * 0.05f, faded);
  }
  // A soft shadow where the ball meets the grass.
  p.SetModel(Affine2D::Translate({at.heroCentre.x, at.groundTop - GrassDepth * 0.45f}) * Affine2D::Scale({1, 0.1f}));
  p.Circle({0, 0}, at.heroRadius * 0.9f, Color{0, 0, 0, 0.2f});
  // Turned a little, as if rolling right; the eyes stay upright as in play.
  const float diameter = at.heroRadius * 2;
  const Affine2D model =
      Affine2D::Translate(at.heroCentre) * Affine2D::Rotate(-20) * Affine2D::Scale({diameter, diameter});
  platform::DrawMaterial(p, hero, platform::MaterialInputs{}, model);
}

// Averages each factor x factor block of `image` into one opaque pixel. The background
// covers the whole icon, but blending over it rounds alpha down to 254 in places, which a
// launcher would show as a faint see-through.
platform::PngImage Shrink(const platform::PngImage& image, int factor) {
  platform::PngImage out{image.width / factor, image.height / factor, {}};
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  const int area = factor * factor;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      uint8_t* pixel = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx)
            sum += image.rgba[(static_cast<size_t>(y * factor + dy) * image.width + (x * factor + dx)) * 4 + c];
        pixel[c] = static_cast<uint8_t>((sum + area / 2) / area);
      }
      pixel[3] = 255;
    }
  return out;
}

platform::PngImage DrawIcon(int size, bool maskable) {
  platform::Palette::SetCurrent(platform::Palette::Get(World));
  // A broken hero throws here: a build must not ship the missing-material checkerboard.
  std::shared_ptr<const platform::Material> hero = platform::MaterialLibrary::Get(HeroMaterial);
  const int factor = std::clamp(MaxDrawnSide / size, 1, 4);
  const int side = size * factor;
  auto graphics = platform::Graphics::Offscreen(side, side);
  platform::ViewTransform view{{0, 0}, static_cast<float>(side), static_cast<float>(side), static_cast<float>(side)};
  platform::Painter painter(*graphics, view);
  const Layout at = LayoutFor(maskable);
  DrawBackground(painter, at);
  DrawHero(painter, *hero, at);
  painter.Flush();
  return Shrink(graphics->ReadPixels(), factor);
}

// `rollhop icon --size N [--maskable] --out FILE.png`: the browser build's home-screen icon,
// the hero on the Forest sky, drawn from the game's data by the software renderer (so the
// same command gives the same bytes).
class IconCommand : public Subcommand {
 public:
  const char* Name() const override { return "icon"; }
  const char* Description() const override {
    return "draw the app icon (the hero on the Forest sky) into a square PNG";
  }

  void Configure(CLI::App& command) override {
    command.add_option("--size", m_Size, fmt::format("side in pixels, {} to {}", MinSize, MaxSize))
        ->required()
        ->type_name("N");
    command.add_flag("--maskable", m_Maskable,
                     "keep the hero inside the central 80 % that a maskable icon's crop always leaves");
    command.add_option("--out", m_Out, "PNG file to write")->required();
  }

  int Run(const CommonOptions& options) override {
    int size = 0;
    if (!ParseSize(m_Size, size)) {
      std::cerr << fmt::format("--size: '{}' is not a whole number of pixels from {} to {}\n", m_Size, MinSize,
                               MaxSize);
      return 2;
    }
    auto engine = MakeToolEngine(options);
    try {
      platform::PngWriter::Write(m_Out, DrawIcon(size, m_Maskable));
      std::cout << fmt::format("{}: {} x {} px{}\n", m_Out, size, size, m_Maskable ? ", maskable" : "");
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
    return 0;
  }

 private:
  std::string m_Size, m_Out;
  bool m_Maskable = false;
};

const bool registered = RegisterSubcommand(std::make_unique<IconCommand>());

}  // namespace
}  // namespace app
