/*
 * Checks the colour palettes in two ways: by the data and by the picture. The first test gathers
 * the slot names used in the data files and looks each one up in every palette. The second plays
 * level02 under each palette with the same timed jumps, renders one frame off screen with the hero
 * in the middle and examines its pixels. Both take their palette names from the palettes folder
 * through Palettes, so a new palette file is covered without a change here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSceneWorld.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/lava/LavaLift.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Palette.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"

namespace {

using namespace game::components;
namespace fs = std::filesystem;

// Every "@slot" a data file of these folders names.
std::set<std::string> SlotsUsed(const fs::path& data) {
  std::set<std::string> slots;
  // Matches the raw text, so a slot counts wherever a string begins with @. The capture leaves out
  // the quote and the @: "@a-b" yields a-b.
  const std::regex slot("\"@([A-Za-z0-9_-]+)");
  for (const char* folder : {"tiles", "materials", "scenes", "templates", "levels"})
    for (const auto& entry : fs::recursive_directory_iterator(data / folder)) {
      // Maps with the .tmj extension are skipped here.
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The regex iterator refers to this string, so it must be a named variable that outlives the
      // loop.
      std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), slot), end; it != end; ++it) slots.insert((*it)[1]);
    }
  return slots;
}

std::vector<std::string> Palettes(const fs::path& data) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(data / "palettes"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting fixes which skies the last test compares.
  std::sort(names.begin(), names.end());
  return names;
}

class PaletteSlotsTest : public testing_support::EngineFixture {};

TEST_F(PaletteSlotsTest, EveryPaletteDefinesEverySlotTheDataUses) {
  fs::path data = engine().DataDir();
  std::set<std::string> used = SlotsUsed(data);
  // With nothing collected, the loops below would pass without checking anything.
  ASSERT_FALSE(used.empty());
  std::vector<std::string> palettes = Palettes(data);
  ASSERT_GE(palettes.size(), 3u);
  for (const std::string& name : palettes) {
    auto palette = platform::Palette::Get(name);
    for (const std::string& slot : used) EXPECT_TRUE(palette->Find(platform::Palette::Slot(slot))) << name << " lacks " << slot;
  }
  platform::Palette::ClearCache();
}

// Level 2 played with the real hero, drawn as the game draws it with the camera on the hero.
class WorldLookTest : public level_scene::LevelSceneWorld {
 protected:
  static constexpr int Width = 640, Height = 360;

  platform::PngImage Frame(const std::string& palette, double seconds, const std::vector<double>& taps) {
    // The repository's map, beside the maps the world's own folder holds.
    fs::path source = fs::canonical(dir / "tiles").parent_path() / "levels" / "level02.tmj";
    // Frame runs once per palette in the same folder, and creating the link a second time would
    // throw.
    if (!fs::exists(dir / "levels" / "level02.tmj")) fs::create_symlink(source, dir / "levels" / "level02.tmj");
    levels->levels = {Entry("level02")};
    levels->BuildLevel(1);
    platform::Palette::SetCurrent(platform::Palette::Get(palette));
    HeroPhysics::Instance().Enable(true);
    const double dt = 0.02;
    size_t next = 0;
    // Adding 0.5 rounds to the nearest whole step: 9 s make 450 steps.
    for (int step = 0; step < static_cast<int>(seconds / dt + 0.5); ++step) {
      // Taps are in seconds and must be in ascending order. Each is given before the first step
      // that starts at or after its time, so 0.1 falls on step 5; the 1e-9 absorbs rounding in
      // step * dt.
      while (next < taps.size() && taps[next] <= step * dt + 1e-9) {
        HeroJump::Instance().OnPlayerInput();
        ++next;
      }
      engine().Step(dt);
    }
    auto graphics = platform::Graphics::Offscreen(Width, Height);
    auto* camera = platform::Camera::Main();
    platform::Vector3 hero = HeroPhysics::Instance().GetTransform().Position();
    // Puts the hero at the centre of the image, which the pixel checks rely on, and keeps the
    // camera's depth.
    camera->GetTransform().SetPosition({hero.x, hero.y, camera->GetTransform().Position().z});
    platform::SceneRenderer renderer(*graphics);
    renderer.Draw(engine());
    platform::PngImage image = graphics->ReadPixels();
    if (const char* out = std::getenv("ROLLHOP_ART_OUT")) platform::PngWriter::Write(fs::path(out) / (palette + ".png"), image);
    return image;
  }

  // Pixels are stored row by row, four bytes each; x and y must lie inside the image, as nothing
  // checks them.
  static platform::Rgba8 At(const platform::PngImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(WorldLookTest, EachWorldDrawsTheHeroWhereItIsAndNoMissingLook) {
  std::vector<platform::Rgba8> skies;
  for (const std::string& palette : Palettes(engine().DataDir())) {
    SCOPED_TRACE(palette);
    // A fresh scene for each palette, so the level and the hero do not carry over from the
    // previous run.
    LoadLevelScene();
    platform::PngImage image = Frame(palette, 9, {0.1, 2.2, 3.6, 4.2, 5.3});
    int missing = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        platform::Rgba8 p = At(image, x, y);
        missing += p.r == 255 && p.g == 0 && p.b == 255;
      }
    EXPECT_EQ(missing, 0) << "the magenta of a look that did not load";
    // The hero's body, red-orange, inside its disc (0.4 units, about 10 pixels, round the centre).
    int body = 0;
    // A square of 15 by 15 pixels; its corners are 7 * 1.41, about 9.9 pixels, from the centre and
    // so just within the disc.
    for (int y = Height / 2 - 7; y <= Height / 2 + 7; ++y)
      for (int x = Width / 2 - 7; x <= Width / 2 + 7; ++x) {
        platform::Rgba8 p = At(image, x, y);
        body += p.r > 190 && p.g > 50 && p.g < 140 && p.b < 110;
      }
    EXPECT_GT(body, 40) << "hero-coloured pixels round the centre";
    skies.push_back(At(image, Width / 2, 2));
  }
  // Compares neighbours in the sorted palette order, each sky being one pixel of the centre
  // column.
  for (size_t i = 1; i < skies.size(); ++i) EXPECT_NE(skies[i], skies[i - 1]) << "two worlds under one sky";
}

}  // namespace
