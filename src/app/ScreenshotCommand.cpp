#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/LevelHarness.h"
#include "app/Options.h"
#include "app/Screens.h"
#include "app/Subcommand.h"
#include "game/hero/HeroGhost.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/DataStorage.h"
#include "game/progress/RunRecord.h"
#include "game/progress/Singleton.h"
#include "game/utils/Tag.h"
#include "platform/core/SceneObject.h"
#include "platform/json/Json.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/Painter.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"

namespace app {
namespace {

using namespace game::components;

bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    size_t a = 0, b = 0;
    width = std::stoi(text.substr(0, x), &a);
    height = std::stoi(text.substr(x + 1), &b);
    return a == x && b == text.size() - x - 1 && width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
  } catch (const std::exception&) {
    return false;
  }
}

// The corners of the box round the outline that bounds the camera, when the level has one.
std::optional<std::pair<platform::Vector2, platform::Vector2>> LevelBounds(platform::Engine& engine) {
  platform::SceneObject* bounds = engine.FindWithTag(game::ToString(game::Tag::LevelBounds));
  auto* shape = bounds ? bounds->GetComponent<platform::PolygonCollider2D>() : nullptr;
  if (!shape || shape->Points().empty()) return std::nullopt;
  platform::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (platform::Vector2 p : shape->Points()) {
    platform::Vector2 w = shape->GetTransform().TransformPoint(p + shape->Offset());
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  return std::make_pair(lo, hi);
}

// `rollhop screenshot LEVEL --at T --out FILE.png`: the game's own frame at a moment of play,
// drawn by the software renderer with no display, so the same command gives the same bytes.
class ScreenshotCommand : public Subcommand {
 public:
  const char* Name() const override { return "screenshot"; }
  const char* Description() const override {
    return "play a level headless to a moment and write the game's frame as a PNG";
  }

  void Configure(CLI::App& command) override {
    command.add_option("level", m_Level, "a catalogue level: its name, its map name or its number (default 1)");
    std::string screens;
    for (const std::string& name : ScreenNames()) screens += fmt::format("\n  {}: {}", name, DescribeScreen(name));
    command.add_option("--screen", m_Screen, "what to show:" + screens)->check(CLI::IsMember(ScreenNames()));
    command.add_option("--at", m_At, "seconds of play at which the frame is taken (0 to 3600)")->check(NumberIn(0, 3600));
    command.add_option("--taps", m_Taps, "seconds of play of the taps, comma-separated");
    command.add_option("--taps-file", m_TapsFile, "a file of taps: seconds of play separated by commas, spaces or lines");
    command.add_option("--mode", m_Mode, "the block groups to build: regular, rewarded or hard")
        ->check(CLI::IsMember({"regular", "rewarded", "hard"}));
    command.add_option("--size", m_Size, "picture size in pixels, WIDTHxHEIGHT (default 1280x720)");
    command.add_option("--graphics", m_Graphics, "the graphics setting: low (the default of a new player) or high")
        ->check(CLI::IsMember({"low", "high"}));
    command.add_option("--safe-insets", m_Insets,
                       "pixels of the screen the interface keeps clear, LEFT,TOP,RIGHT,BOTTOM (a phone's notch)");
    command.add_option("--ghost", m_Ghost, "a replay file kept as the best run of its level before play: its ghost is drawn");
    command.add_option("--out", m_Out, "PNG file to write")->required();
  }

  int Run(const CommonOptions& options) override {
    int width = 0, height = 0;
    if (!ParseSize(m_Size, width, height)) {
      std::cerr << fmt::format("--size: '{}' is not WIDTHxHEIGHT with sides of 16 to 8192 pixels\n", m_Size);
      return 2;
    }
    platform::SafeInsets insets;
    if (!m_Insets.empty()) {
      float v[4];
      char tail = 0;
      if (std::sscanf(m_Insets.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4 ||
          !std::all_of(v, v + 4, [&](float x) { return x >= 0 && x < std::min(width, height) / 2.0f; })) {
        std::cerr << fmt::format("--safe-insets: '{}' is not four pixel counts LEFT,TOP,RIGHT,BOTTOM under half the picture\n",
                                 m_Insets);
        return 2;
      }
      insets = {v[0], v[1], v[2], v[3]};
    }
    platform::Canvas::SetSafeInsets(insets);
    std::vector<double> taps;
    try {
      taps = ReadTaps(m_Taps, m_TapsFile);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    auto engine = MakeToolEngine(options);
    try {
      if (!m_Ghost.empty()) game::BestRuns::Store(game::ReadRunRecord(platform::ReadTextFile(m_Ghost), m_Ghost));
      game::DataStorage::SetHighQuality(m_Graphics == "high");
      // The picture's shape from the first frame, as a window of that size has it: the rig
      // confines the view that is drawn, not a 16:9 one.
      platform::Camera::SetScreenAspect(static_cast<float>(width) / static_cast<float>(height));
      ReachScreen(*engine, m_Screen, CatalogueNumber(m_Level), ParseMode(m_Mode), m_At, taps);
      auto graphics = platform::Graphics::Offscreen(width, height);
      platform::SceneRenderer renderer(*graphics);
      renderer.Draw(*engine);
      platform::PngWriter::Write(m_Out, graphics->ReadPixels());
      std::cout << fmt::format("{}: {} x {} px, {} at {:.2f} s of play", m_Out, width, height, m_Screen, SecondsOfPlay());
      if (auto* camera = platform::Camera::Main(); camera && game::Singleton<HeroPhysics>::Instantiated()) {
        // Where the hero is in the picture, for whoever checks it.
        platform::Vector2 half = camera->HalfExtents();
        platform::ViewTransform view{camera->GetTransform().Position(), height / (2 * half.y), static_cast<float>(width),
                                     static_cast<float>(height)};
        platform::Vector2 p = view.ToPixels(HeroPhysics::Instance().GetTransform().Position());
        std::cout << fmt::format(", hero at ({:.0f}, {:.0f}) px", p.x, p.y);
        if (auto* ghost = engine->FindObjectOfType<HeroGhost>()) {
          platform::Vector2 g = view.ToPixels(ghost->GetTransform().Position());
          std::cout << fmt::format(", ghost at ({:.0f}, {:.0f}) px", g.x, g.y);
        }
      }
      if (auto* camera = platform::Camera::Main()) {
        // What of the world the picture shows, beside the level's outline, for whoever checks
        // that nothing past the level is drawn.
        platform::Vector2 c = camera->GetTransform().Position(), half = camera->HalfExtents();
        std::cout << fmt::format(", view ({:.2f}, {:.2f}) to ({:.2f}, {:.2f})", c.x - half.x, c.y - half.y, c.x + half.x,
                                 c.y + half.y);
        if (auto bounds = LevelBounds(*engine))
          std::cout << fmt::format(", level bounds ({:.2f}, {:.2f}) to ({:.2f}, {:.2f})", bounds->first.x, bounds->first.y,
                                   bounds->second.x, bounds->second.y);
      }
      std::cout << "\n";
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
    return 0;
  }

 private:
  std::string m_Level = "1", m_Taps, m_TapsFile, m_Out, m_Ghost;
  std::string m_Screen = "play";
  std::string m_Insets;
  std::string m_Mode = "regular";
  std::string m_Size = "1280x720";
  std::string m_Graphics = "low";
  double m_At = 0;
};

const bool registered = RegisterSubcommand(std::make_unique<ScreenshotCommand>());

}  // namespace
}  // namespace app
