#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/render/PngWriter.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Rollhop() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "rollhop"; }

struct Rgb {
  int r, g, b;
};

class RenderLevelCommandTest : public ::testing::Test {
 protected:
  RenderLevelCommandTest() : dir(fs::temp_directory_path() / ("rollhop-render-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~RenderLevelCommandTest() override { fs::remove_all(dir); }

  // A 20 x 10 map: a floor of two rows, a hero start at cell (3, 2), an exit over cells
  // 15..16 x 2..4.
  fs::path WriteLevel() {
    Json objects = Json::array({
        {{"id", 1}, {"type", "Block"}, {"x", 0}, {"y", 256}, {"width", 640}, {"height", 64}},
        {{"id", 2}, {"type", "HeroStart"}, {"x", 112}, {"y", 240}, {"point", true}},
        {{"id", 3}, {"type", "LevelEnd"}, {"x", 480}, {"y", 160}, {"width", 64}, {"height", 96}},
    });
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", 20}, {"height", 10},
                {"layers", Json::array({{{"name", "Regular"}, {"type", "objectgroup"}, {"objects", objects}}})}};
    fs::path file = dir / "small.tmj";
    std::ofstream(file) << map.dump();
    return file;
  }

  int Run(const std::string& args) {
    std::string command = "'" + Rollhop().string() + "' render-level " + args + " > '" + (dir / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
  }

  platform::PngImage Read(const fs::path& png) {
    std::ifstream in(png, std::ios::binary);
    return platform::PngWriter::DecodeStored({std::istreambuf_iterator<char>(in), {}});
  }

  static Rgb At(const platform::PngImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
  }

  fs::path dir;
};

TEST_F(RenderLevelCommandTest, DrawsTheLevelAtOneCellPerSixteenPixels) {
  ASSERT_EQ(Run("'" + WriteLevel().string() + "' --out '" + (dir / "small.png").string() + "'"), 0);
  platform::PngImage image = Read(dir / "small.png");
  // The map and a cell around it (22 x 12 cells of 16 px), and the legend (240 px).
  EXPECT_EQ(image.width, 22 * 16 + 240);
  EXPECT_EQ(image.height, 12 * 16);

  // Pixel of the centre of world cell (x, y): the picture's top-left is world (-1, 11).
  auto centre = [&](int x, int y) { return At(image, (x + 1) * 16 + 8, (11 - y - 1) * 16 + 8); };
  struct Case {
    int x, y;
    Rgb expected;
    const char* what;
  };
  const Case cases[] = {
      {5, 0, {0x8a, 0x5a, 0x34}, "earth under the top row"},
      {5, 1, {0x5d, 0x9b, 0x3a}, "grass on the top row"},
      {8, 6, {0x9f, 0xd3, 0xf0}, "open sky"},
      {3, 2, {0x20, 0x20, 0x20}, "the hero start's mark"},
      {15, 3, {111, 217, 173}, "the exit, green over the sky"},
      {-1, 5, {0x1d, 0x27, 0x33}, "outside the map"},
  };
  for (const auto& c : cases) {
    Rgb p = centre(c.x, c.y);
    EXPECT_NEAR(p.r, c.expected.r, 3) << c.what;
    EXPECT_NEAR(p.g, c.expected.g, 3) << c.what;
    EXPECT_NEAR(p.b, c.expected.b, 3) << c.what;
  }
  // The top row's edge band is darker than its middle.
  Rgb band = At(image, 6 * 16 + 8, (11 - 2) * 16 + 1);
  EXPECT_LT(band.g, 0x9b - 20);
}

TEST_F(RenderLevelCommandTest, EveryRepositoryLevelRendersInEveryMode) {
  for (const char* level : {"level01", "level02", "level03"})
    for (const char* mode : {"regular", "rewarded", "hard"}) {
      fs::path out = dir / (std::string(level) + mode + ".png");
      ASSERT_EQ(Run(std::string(level) + " --mode " + mode + " --out '" + out.string() + "'"), 0) << level << mode;
      EXPECT_GT(Read(out).width, 240) << level;
    }
}

TEST_F(RenderLevelCommandTest, ABrokenLevelFailsWithItsError) {
  fs::path file = dir / "broken.tmj";
  std::ofstream(file) << R"({"type": "map", "orientation": "orthogonal")";
  EXPECT_NE(Run("'" + file.string() + "' --out '" + (dir / "x.png").string() + "'"), 0);
  std::ifstream in(dir / "out.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("broken.tmj"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  EXPECT_NE(Run("nosuchlevel --out '" + (dir / "y.png").string() + "'"), 0);
}

}  // namespace
