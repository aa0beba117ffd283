// `rollhop screenshot --size` draws what a window of that size shows: the view is confined for
// the picture's own shape from the first frame, not for 16:9 until the last.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "RollhopCommand.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotShapeTest, ThePictureOfEveryShapeShowsNothingPastTheLevel) {
  const fs::path dir = fs::temp_directory_path() / ("rollhop-shape-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::regex figures(
      R"(view \((-?[\d.]+), (-?[\d.]+)\) to \((-?[\d.]+), (-?[\d.]+)\), level bounds \((-?[\d.]+), (-?[\d.]+)\) to \((-?[\d.]+), (-?[\d.]+)\))");
  // Level 1 at its start: the hero by the left wall, the level lower than the view.
  for (const char* size : {"1024x768", "1280x720", "2340x1080", "2520x1080"}) {
    SCOPED_TRACE(size);
    std::string out, err;
    ASSERT_EQ(app_test::RunRollhop("screenshot", std::string("forest01 --at 0.5 --size ") + size + " --out '" + (dir / "shot.png").string() + "'", dir, out, err), 0)
        << err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, figures)) << out;
    auto at = [&](int i) { return std::stod(m[i]); };
    const double x0 = at(1), y0 = at(2), x1 = at(3), bx0 = at(5), by0 = at(6), bx1 = at(7);
    EXPECT_GE(x0, bx0 - 1e-2) << out;
    EXPECT_LE(x1, bx1 + 1e-2) << out;
    EXPECT_NEAR(y0, by0, 1e-2) << out;  // taller than the level: on its floor
  }
  fs::remove_all(dir);
}

}  // namespace
