/*
 * Runs the render-level command on Tiled maps built as JSON and reads the pictures and printed
 * legend back to see what was drawn. Maps place objects in pixels, 32 to a cell, with y down; the
 * pictures have 16 pixels to a cell and a border one cell wide, and the tests convert between the
 * two. Run leaves everything the command prints in out.txt, which Output reads, so only the latest
 * run can be looked at. Colours are compared with a tolerance, at points worked out from the cell
 * positions.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/PngWriter.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Finds the program from the test binary's own place and not from the working directory: a test at
// build/tests/x gives build/src/rollhop. It relies on Linux's /proc.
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
    // Tiled's y runs down from the top of the 10 rows. The block's y of 256 is row 8 from the top,
    // so it fills world rows 1 and 0. The start at (112, 240) is 3.5 cells in and 7.5 down, the
    // centre of world cell (3, 2).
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

  // A map of `layers` (Tiled layer objects), 40 x 8 cells.
  fs::path WriteMap(const std::string& name, Json layers) {
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", 40}, {"height", 8}, {"layers", std::move(layers)}};
    fs::path file = dir / (name + ".tmj");
    std::ofstream(file) << map.dump();
    return file;
  }
  // The three flags say in which modes the layer is built.
  static Json Layer(const std::string& name, Json objects, bool regular, bool rewarded, bool hard) {
    return {{"name", name}, {"type", "objectgroup"}, {"properties", Flags(regular, rewarded, hard)},
            {"objects", std::move(objects)}};
  }
  // Separate from Layer because a group layer carries the same properties but holds layers in
  // place of objects.
  static Json Flags(bool regular, bool rewarded, bool hard) {
    return Json::array({{{"name", "isRegular"}, {"type", "bool"}, {"value", regular}},
                        {{"name", "isRewarded"}, {"type", "bool"}, {"value", rewarded}},
                        {{"name", "isHard"}, {"type", "bool"}, {"value", hard}}});
  }
  // Cells are counted from the map's top left corner, so in the 8-row maps of WriteMap cellY 7 is
  // the bottom row.
  static Json Box(int id, const char* type, int cellX, int cellY, int width, int height,
                  Json properties = Json::array()) {
    return {{"id", id}, {"type", type}, {"x", cellX * 32}, {"y", cellY * 32}, {"width", width * 32},
            {"height", height * 32}, {"properties", std::move(properties)}};
  }
  // The start and the exit for the maps that tests put together. Ids 90 and 91 stay clear of the
  // low ids the tests give their own objects.
  static Json Markers() {
    return Json::array({{{"id", 90}, {"type", "HeroStart"}, {"x", 16}, {"y", 240}, {"point", true}},
                        Box(91, "LevelEnd", 38, 5, 1, 2)});
  }

  // The command line goes through the shell, so callers quote their paths. Both output streams go
  // to out.txt, which each run overwrites. The result is the raw status of std::system and not an
  // exit code, so tests only compare it with 0.
  int Run(const std::string& args) {
    std::string command = "'" + Rollhop().string() + "' render-level " + args + " > '" + (dir / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
  }

  std::string Output() {
    std::ifstream in(dir / "out.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  platform::PngImage Read(const fs::path& png) {
    std::ifstream in(png, std::ios::binary);
    return platform::PngWriter::DecodeStored({std::istreambuf_iterator<char>(in), {}});
  }

  // Pixels lie row by row, four bytes each, and the alpha byte is dropped. Nothing checks the
  // range: x and y must lie inside the image.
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
  // For the hero start in cell (3, 2), centre reads pixel ((3 + 1) * 16 + 8, (11 - 2 - 1) * 16 +
  // 8) = (72, 136). Cell (-1, 5) gives x = 8, inside the border around the map.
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
  // World row 1 fills picture rows 144 to 159, so y = 9 * 16 + 1 = 145 is just below its upper
  // edge. The x is that of cell 5, whose middle was checked as grass above. Green has to fall from
  // about 155 to below 135.
  EXPECT_LT(band.g, 0x9b - 20);
}

TEST_F(RenderLevelCommandTest, EveryRepositoryLevelRendersInEveryMode) {
  for (const char* level : {"level01", "level02", "level03"})
    for (const char* mode : {"regular", "rewarded", "hard"}) {
      fs::path out = dir / (std::string(level) + mode + ".png");
      ASSERT_EQ(Run(std::string(level) + " --mode " + mode + " --out '" + out.string() + "'"), 0) << level << mode;
      // The legend alone is 240 pixels wide, so anything wider has a picture beside it.
      EXPECT_GT(Read(out).width, 240) << level;
    }
}

// Each zone is 5 x 5 cells, so that its centre is a cell's centre, off the grid lines.
TEST_F(RenderLevelCommandTest, PushArrowsPointFromTheCentreTheWayTheZonePushes) {
  // The values also serve as indices into found, so they must stay 0 to 3.
  enum Side { Right, Left, Up, Down };
  struct Case {
    const char* type;
    const char* impulse;  // empty: the component's default
    bool flip;
    std::set<Side> sides;
    Rgb colour;
  };
  const Rgb pushForward{0x1f, 0x6f, 0xc0}, pushImpulse{0x5a, 0x3e, 0xc8};
  // A positive second number in impulse pushes up. The "600, 600" case is diagonal and has to show
  // on two sides at once.
  const Case cases[] = {
      {"PushForward", "", false, {Right}, pushForward},
      {"PushForward", "", true, {Left}, pushForward},
      {"PushImpulseTrigger", "0, 800", false, {Up}, pushImpulse},
      {"PushImpulseTrigger", "0, 800", true, {Down}, pushImpulse},  // a mirrored zone reverses its whole push
      {"PushForward", "600, 600", false, {Up, Right}, pushForward},
      {"PushImpulseTrigger", "-200, 0", false, {Left}, pushImpulse},
  };
  Json zones = Markers();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Json props = Json::array();
    // An empty impulse leaves the property out altogether, as writing an empty text would not test
    // the default.
    if (*cases[i].impulse) props.push_back({{"name", "impulse"}, {"type", "string"}, {"value", cases[i].impulse}});
    if (cases[i].flip) props.push_back({{"name", "flip"}, {"type", "bool"}, {"value", true}});
    // Zones are 5 cells wide and start 6 apart, which leaves a free column between neighbours. The
    // sixth covers columns 31 to 35, short of the exit in column 38.
    zones.push_back(Box(static_cast<int>(i) + 1, cases[i].type, 1 + 6 * static_cast<int>(i), 1, 5, 5, props));
  }
  fs::path map = WriteMap("push", Json::array({Layer("Zones", zones, true, true, true)}));
  ASSERT_EQ(Run("'" + map.string() + "' --out '" + (dir / "push.png").string() + "'"), 0) << Output();
  platform::PngImage image = Read(dir / "push.png");

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.type << " impulse '" << c.impulse << "' flip " << c.flip);
    // The picture's top-left is world (-1, 9): a zone at cells (x, 1) has its centre 3.5 cells in.
    const int cx = (2 + 6 * static_cast<int>(i)) * 16 + 40, cy = 2 * 16 + 40;
    // The second zone, for example, has cx = (2 + 6) * 16 + 40 = 168 and cy = 72. A zone reaches
    // 40 pixels from its centre, so scanning 36 each way leaves its outermost pixels out.
    int found[4] = {};
    // Arrow pixels by the side of the centre they lie on, within the zone's inside (its
    // outline has the arrow's colour) and past the dot that marks the centre.
    for (int y = cy - 36; y <= cy + 36; ++y)
      for (int x = cx - 36; x <= cx + 36; ++x) {
        int dx = x - cx, dy = y - cy;
        if (std::abs(dx) <= 3 && std::abs(dy) <= 3) continue;
        Rgb p = At(image, x, y);
        bool arrow = std::abs(p.r - c.colour.r) <= 12 && std::abs(p.g - c.colour.g) <= 12 &&
                     std::abs(p.b - c.colour.b) <= 12;
        if (!arrow) continue;
        // A pixel belongs to the side of its larger offset: (10, -2) is Right alone. On an exact
        // diagonal both lines count it, so (10, -10) is Right and Up, which is how a diagonal
        // arrow fills two sides. Picture rows run down, so a negative dy is Up.
        if (std::abs(dx) >= std::abs(dy)) ++found[dx > 0 ? Right : Left];
        if (std::abs(dy) >= std::abs(dx)) ++found[dy < 0 ? Up : Down];
      }
    // The sides an arrow does not point to must have no pixel of its colour at all, so a line
    // drawn through the centre to both ends fails too.
    for (Side side : {Right, Left, Up, Down}) {
      if (c.sides.count(side)) EXPECT_GT(found[side], 10) << "side " << side;
      else EXPECT_EQ(found[side], 0) << "side " << side;
    }
  }
}

// Outer is a group layer (regular only) holding a regular-and-hard layer and a hard-only one.
TEST_F(RenderLevelCommandTest, TheLegendCountsWhatTheLevelBuiltInTheModeHas) {
  Json all = Markers();
  all.push_back(Box(1, "Block", 0, 7, 40, 1));
  Json easy = Json::array(
      {Box(2, "Block", 10, 6, 1, 1), Box(3, "Hazard", 12, 6, 1, 1), Box(4, "PushForward", 14, 5, 2, 2)});
  Json steps = Layer("Steps", Json::array({Box(5, "JumpBlock", 20, 6, 1, 1)}), true, false, true);
  Json hardOnly = Layer("HardOnly", Json::array({Box(6, "Block", 24, 6, 1, 1)}), false, false, true);
  Json outer = {{"name", "Outer"}, {"type", "group"}, {"properties", Flags(true, false, false)},
                {"layers", Json::array({steps, hardOnly})}};
  fs::path map = WriteMap("modes", Json::array({Layer("All", all, true, true, true),
                                                Layer("Easy", easy, false, true, false), outer}));

  // Hazard and PushForward stay at 1 in every mode although their layer is rewarded only: just the
  // blocks are split into built and off. A jump block in a group that is off counts among the off
  // blocks, and a type with none built has no row.
  auto legend = [](int blocks, int jumpBlocks, int off) {
    std::set<std::string> rows = {"Block x" + std::to_string(blocks), "Hazard x1", "HeroStart x1", "LevelEnd x1",
                                  "PushForward x1", "blocks of groups off in this mode x" + std::to_string(off)};
    if (jumpBlocks) rows.insert("JumpBlock x" + std::to_string(jumpBlocks));
    return rows;
  };
  struct Case {
    const char* mode;
    std::set<std::string> rows;
  };
  // In regular the floor and the jump block are built, and the blocks of Easy and HardOnly are
  // off, 2 in all. In rewarded Easy's block joins the floor, and the two inside Outer are off. In
  // hard only the floor is left, and the other 3 are off.
  const Case cases[] = {
      {"regular", legend(1, 1, 2)},
      {"rewarded", legend(2, 0, 2)},
      {"hard", legend(1, 0, 3)},  // the outer group is off, so its layers are, whatever their own flags
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string png = (dir / "modes.png").string();
    ASSERT_EQ(Run("'" + map.string() + "' --legend --mode " + c.mode + " --out '" + png + "'"), 0) << Output();
    std::istringstream out(Output());
    std::set<std::string> rows;
    // Legend rows are the lines indented by two spaces; the rest of the output is ignored.
    // Collected in a set, their order does not matter, but an unexpected row fails the comparison.
    for (std::string line; std::getline(out, line);)
      if (line.starts_with("  ")) rows.insert(line.substr(2));
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(RenderLevelCommandTest, ABrokenLevelFailsWithItsError) {
  fs::path file = dir / "broken.tmj";
  // The closing brace is missing, so the text is not valid JSON.
  std::ofstream(file) << R"({"type": "map", "orientation": "orthogonal")";
  EXPECT_NE(Run("'" + file.string() + "' --out '" + (dir / "x.png").string() + "'"), 0);
  // Read before the next Run, which overwrites out.txt.
  std::ifstream in(dir / "out.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("broken.tmj"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  EXPECT_NE(Run("nosuchlevel --out '" + (dir / "y.png").string() + "'"), 0);
}

}  // namespace
