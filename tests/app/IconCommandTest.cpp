#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RollhopCommand.h"
#include "platform/render/PngWriter.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
  int r, g, b, a;
};

Pixel At(const platform::PngImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The hero's red body and rim; not the soil, the grass or the sky.
bool HeroRed(Pixel p) { return p.r > p.g + 65 && p.r > p.b + 65; }
bool Sky(Pixel p) { return p.b > p.r + 40; }

class IconCommandTest : public ::testing::Test {
 protected:
  IconCommandTest() : dir(fs::temp_directory_path() / ("rollhop-icon-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~IconCommandTest() override { fs::remove_all(dir); }

  int Run(const std::string& args) { return app_test::RunRollhop("icon", args, dir, out, err); }
  std::string Out(const std::string& name) { return " --out '" + (dir / name).string() + "'"; }

  fs::path dir;
  std::string out, err;
};

TEST_F(IconCommandTest, TheHeroIsInTheMiddleOfTheSkyAndTheSameCommandGivesTheSameBytes) {
  ASSERT_EQ(Run("--size 64" + Out("a.png")), 0) << err;
  ASSERT_EQ(Run("--size 64" + Out("b.png")), 0) << err;
  EXPECT_EQ(app_test::ReadFile(dir / "a.png"), app_test::ReadFile(dir / "b.png"));
  platform::PngImage icon = app_test::ReadPicture(dir / "a.png");
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(icon.height, 64);
  // The middle is the hero's face (warm: its stripe, rim and body), the corner the sky.
  Pixel centre = At(icon, 32, 32), corner = At(icon, 0, 0);
  EXPECT_GT(centre.r, centre.b + 15) << centre.r << "," << centre.g << "," << centre.b;
  EXPECT_TRUE(HeroRed(At(icon, 32, 44)));  // the body below the eyes
  EXPECT_TRUE(Sky(corner)) << corner.r << "," << corner.g << "," << corner.b;
  EXPECT_EQ(corner.a, 255);
}

TEST_F(IconCommandTest, MaskableKeepsTheHeroInsideTheSafeCircleOnAFullBleedBackground) {
  const int size = 128;
  ASSERT_EQ(Run("--size 128 --maskable" + Out("m.png")), 0) << err;
  platform::PngImage icon = app_test::ReadPicture(dir / "m.png");
  ASSERT_EQ(icon.width, size);
  int inside = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Pixel p = At(icon, x, y);
      ASSERT_EQ(p.a, 255) << x << "," << y;
      float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
      bool safe = std::hypot(dx, dy) <= 0.4f * size;
      if (HeroRed(p)) {
        EXPECT_TRUE(safe) << "hero at " << x << "," << y;
        ++inside;
      }
    }
  EXPECT_GT(inside, size * size / 8);  // and the hero is there, large
}

TEST_F(IconCommandTest, SizesOutside16To1024AreRefused) {
  for (const char* size : {"15", "1025", "0", "-64", "64px", "abc", "1e2"}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Run(std::string("--size '") + size + "'" + Out("bad.png")), 2);
    EXPECT_NE(err.find("--size"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "bad.png"));
  }
}

// The colours and the hero come from the data folder: a palette changed there shows, and a
// broken hero fails the command by its file rather than shipping the missing-art checkerboard.
TEST_F(IconCommandTest, TheIconIsDrawnFromTheDataFolder) {
  const fs::path source = ROLLHOP_SOURCE_DATA, data = dir / "data";
  fs::create_directories(data / "scenes");
  fs::create_directories(data / "palettes");
  fs::create_directories(data / "materials");
  fs::copy_file(source / "scenes" / "Menu.json", data / "scenes" / "Menu.json");
  fs::copy_file(source / "materials" / "hero_regular.json", data / "materials" / "hero_regular.json");
  nlohmann::json palette = nlohmann::json::parse(app_test::ReadFile(source / "palettes" / "Forest.json"));
  palette["colors"]["skyTop"] = "#e02010";
  std::ofstream(data / "palettes" / "Forest.json") << palette.dump();
  const std::string dataDir = " --data-dir '" + data.string() + "'";

  ASSERT_EQ(Run("--size 32" + dataDir + Out("red.png")), 0) << err;
  Pixel corner = At(app_test::ReadPicture(dir / "red.png"), 0, 0);
  EXPECT_GT(corner.r, corner.b + 100) << corner.r << "," << corner.g << "," << corner.b;

  std::ofstream(data / "materials" / "hero_regular.json") << R"({"layers": [{"shape": "blob"}]})";
  EXPECT_EQ(Run("--size 32" + dataDir + Out("broken.png")), 1);
  EXPECT_NE(err.find("hero_regular.json"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir / "broken.png"));
}

}  // namespace
