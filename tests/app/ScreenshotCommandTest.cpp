#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/render/PngWriter.h"

namespace {

namespace fs = std::filesystem;

fs::path Rollhop() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "rollhop"; }

class ScreenshotCommandTest : public ::testing::Test {
 protected:
  ScreenshotCommandTest() : dir(fs::temp_directory_path() / ("rollhop-shot-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~ScreenshotCommandTest() override { fs::remove_all(dir); }

  // Runs the command; its output in `said`.
  int Run(const std::string& args) {
    fs::path out = dir / "said.txt";
    std::string command = "'" + Rollhop().string() + "' screenshot " + args + " > '" + out.string() + "' 2>&1";
    int code = std::system(command.c_str());
    std::ifstream in(out);
    said.assign(std::istreambuf_iterator<char>(in), {});
    return code;
  }
  std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  platform::PngImage Picture(const fs::path& file) {
    std::string bytes = Bytes(file);
    return platform::PngWriter::DecodeStored({bytes.begin(), bytes.end()});
  }

  fs::path dir;
  std::string said;
};

TEST_F(ScreenshotCommandTest, TheSameMomentGivesTheSameBytesAndTheGraphicsSettingChangesThem) {
  const std::string args = "desert01 --at 1.5 --taps 0.6 --size 320x180 ";
  ASSERT_EQ(Run(args + "--out '" + (dir / "a.png").string() + "'"), 0) << said;
  EXPECT_NE(said.find("at 1.5"), std::string::npos) << said;
  ASSERT_EQ(Run(args + "--out '" + (dir / "b.png").string() + "'"), 0) << said;
  ASSERT_EQ(Run(args + "--graphics high --out '" + (dir / "c.png").string() + "'"), 0) << said;
  EXPECT_EQ(Bytes(dir / "a.png"), Bytes(dir / "b.png"));
  EXPECT_NE(Bytes(dir / "a.png"), Bytes(dir / "c.png"));  // the level's post-processing is on
  platform::PngImage picture = Picture(dir / "a.png");
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 180);
}

TEST_F(ScreenshotCommandTest, EveryScreenShapeGetsAWholePicture) {
  for (const char* size : {"640x480", "1280x720", "1170x540"}) {
    SCOPED_TRACE(size);
    fs::path file = dir / (std::string(size) + ".png");
    ASSERT_EQ(Run(std::string("forest01 --at 1 --size ") + size + " --out '" + file.string() + "'"), 0) << said;
    // The hero is in the picture, whatever its shape.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(said, m, std::regex(R"(hero at \((-?\d+), (-?\d+)\) px)"))) << said;
    platform::PngImage picture = Picture(file);
    int x = std::stoi(m[1]), y = std::stoi(m[2]);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, picture.width);
    EXPECT_GT(y, 0);
    EXPECT_LT(y, picture.height);
  }
}

// Each screen is reached and drawn over the level: the picture differs from play, and the
// same screen comes out the same twice.
TEST_F(ScreenshotCommandTest, EveryScreenIsReachedAndDrawnTheSameEachTime) {
  ASSERT_EQ(Run("forest01 --size 320x180 --out '" + (dir / "play.png").string() + "'"), 0) << said;
  for (const char* screen : {"menu", "menu-settings", "menu-quit", "intro", "tutorial", "pause", "level-end", "rewarded",
                             "ad-error", "no-internet", "disable-ads", "thank-you", "last-level"}) {
    SCOPED_TRACE(screen);
    fs::path file = dir / (std::string(screen) + ".png");
    ASSERT_EQ(Run(std::string("forest01 --size 320x180 --screen ") + screen + " --out '" + file.string() + "'"), 0) << said;
    EXPECT_NE(said.find(screen), std::string::npos) << said;
    EXPECT_NE(Bytes(file), Bytes(dir / "play.png"));
  }
  ASSERT_EQ(Run("forest01 --size 320x180 --screen level-end --out '" + (dir / "again.png").string() + "'"), 0) << said;
  EXPECT_EQ(Bytes(dir / "again.png"), Bytes(dir / "level-end.png"));
}

TEST_F(ScreenshotCommandTest, BadArgumentsAreRefusedWithTheirReason) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"desert01 --at 1 --size 12x9 --out x.png", "--size"},
      {"desert01 --at 1 --size wide --out x.png", "--size"},
      {"desert01 --at 1 --taps 0.5,soon --out x.png", "soon"},
      {"nosuchlevel --at 1 --out x.png", "nosuchlevel"},
      {"desert01 --at -1 --out x.png", "--at"},
      {"desert01 --screen credits --out x.png", "--screen"},
      {"desert01 --safe-insets 10,0,10 --out x.png", "--safe-insets"},
      {"desert01 --size 320x180 --safe-insets 0,0,200,0 --out x.png", "--safe-insets"},
      {"desert01 --screen tutorial --out x.png", "has no tutorial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_NE(Run(c.args), 0);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

}  // namespace
