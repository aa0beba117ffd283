// Measures the movement figures of docs/levels.md with the real game (rollhop simulate on small
// maps) and holds them against the table there, so that what designers size levels by stays
// true when the hero's tuning changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RollhopCommand.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int MapHeight = 10;
constexpr double FloorTop = 2;     // the floor fills rows 0 and 1
constexpr double StartX = 3.5;     // the hero starts in cell (3, 2)
constexpr double RunUp = 110;      // where the thing measured starts: reached at running speed
constexpr double JumpTap = 20.02;  // a tap at running speed on the floor, short of RunUp

fs::path DocsFile() { return app_test::DocsDir() / "levels.md"; }

// The "figure" -> "value" rows of the table under "## Movement figures".
std::map<std::string, double> DocumentedFigures(const std::string& markdown) {
  std::map<std::string, double> figures;
  std::istringstream in(markdown);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Movement figures";
    if (!inSection || line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) {
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    if (cells.size() < 2 || cells[0] == "figure") continue;
    char* end = nullptr;
    double value = std::strtod(cells[1].c_str(), &end);
    if (end != cells[1].c_str() && *end == '\0') figures[cells[0]] = value;
  }
  return figures;
}

// Objects are given in cells, y up from the map's bottom; Tiled wants pixels, y down.
Json Rect(int id, const char* type, double x, double y, double w, double h, Json props = nullptr) {
  Json o = {{"id", id}, {"type", type}, {"x", x * 32}, {"y", (MapHeight - y - h) * 32}, {"width", w * 32}, {"height", h * 32}};
  if (!props.is_null()) o["properties"] = std::move(props);
  return o;
}
Json Prop(const char* name, const char* type, Json value) { return {{"name", name}, {"type", type}, {"value", value}}; }

struct Sample {
  double t, x, y;
};
using Path = std::vector<Sample>;

// The measured figures, by the names of the documented table.
class MovementFiguresTest : public ::testing::Test {
 protected:
  MovementFiguresTest() : dir(fs::temp_directory_path() / ("rollhop-figures-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~MovementFiguresTest() override { fs::remove_all(dir); }

  // A floor `width` cells long (or the floor in `floor`), the start, an exit at the far end,
  // bounds around it all, and `extra` objects.
  fs::path WriteLevel(const std::string& name, int width, Json extra, Json floor = nullptr) {
    if (floor.is_null()) floor = Json::array({Rect(1, "Block", 0, 0, width, FloorTop)});
    Json objects = std::move(floor);
    objects.push_back({{"id", 2}, {"type", "HeroStart"}, {"x", StartX * 32}, {"y", (MapHeight - FloorTop - 0.5) * 32}, {"point", true}});
    objects.push_back(Rect(3, "LevelEnd", width - 3, FloorTop, 2, 3));
    objects.push_back({{"id", 4}, {"type", "LevelBounds"}, {"x", 0}, {"y", 0},
                       {"polygon", Json::array({{{"x", 0}, {"y", 0}}, {{"x", width * 32}, {"y", 0}},
                                                {{"x", width * 32}, {"y", MapHeight * 32}}, {{"x", 0}, {"y", MapHeight * 32}}})}});
    for (Json& o : extra) objects.push_back(std::move(o));
    Json layer = {{"name", "Ground"}, {"type", "objectgroup"}, {"objects", std::move(objects)}};
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", width}, {"height", MapHeight}, {"layers", Json::array({layer})}};
    fs::path file = dir / (name + ".tmj");
    std::ofstream(file) << map.dump();
    return file;
  }

  Json Simulate(const fs::path& level, const std::string& options) {
    std::string out, err;
    int code = app_test::RunRollhop("simulate", "'" + level.string() + "' " + options, dir, out, err);
    EXPECT_EQ(code, 0) << err;
    return code == 0 ? Json::parse(out) : Json();
  }
  static Path PathOf(const Json& report) {
    Path path;
    if (report.is_object())
      for (const Json& s : report["path"]) path.push_back({s[0].get<double>(), s[1].get<double>(), s[2].get<double>()});
    return path;
  }

  fs::path dir;
};

// The sample at (or first after) time t.
Sample At(const Path& path, double t) {
  for (const Sample& s : path)
    if (s.t >= t - 1e-6) return s;
  ADD_FAILURE() << "the run ended before " << t << " s";
  return {t, 0, 0};
}

double Speed(const Path& path, double from, double to) {
  Sample a = At(path, from), b = At(path, to);
  return (b.x - a.x) / (b.t - a.t);
}

// One flight off a floor whose hero stands at height `ground`: the take-off (the last sample
// on the floor), the highest point, and the landing, found between samples.
struct Flight {
  Sample takeOff, landing;
  double height = 0;
};
Flight FlightAfter(const Path& path, double from, double ground) {
  Flight f;
  size_t i = 0;
  while (i < path.size() && (path[i].t < from || path[i].y <= ground + 0.01)) ++i;
  if (i == 0 || i >= path.size()) {
    ADD_FAILURE() << "no flight after " << from << " s";
    return f;
  }
  f.takeOff = path[i - 1];
  for (; i < path.size() && path[i].y > ground + 0.01; ++i) f.height = std::max(f.height, path[i].y - ground);
  if (i >= path.size()) {
    ADD_FAILURE() << "no landing after " << from << " s";
    return f;
  }
  const Sample &a = path[i - 1], &b = path[i];
  double share = (a.y - ground) / (a.y - b.y);
  f.landing = {a.t + share * (b.t - a.t), a.x + share * (b.x - a.x), ground};
  return f;
}

TEST_F(MovementFiguresTest, TheDocumentedFiguresAreWhatTheGameDoes) {
  std::map<std::string, double> documented = DocumentedFigures(app_test::ReadFile(DocsFile()));
  ASSERT_FALSE(documented.empty()) << "no table under '## Movement figures' in " << DocsFile();

  std::map<std::string, double> measured;

  // Running, and a jump at running speed with and without a forward impulse.
  fs::path flat = WriteLevel("flat", 300, Json::array());
  std::string jump = "--max-seconds 23 --taps " + std::to_string(JumpTap);
  Path run = PathOf(Simulate(flat, "--max-seconds 23"));
  double ground = At(run, JumpTap - 0.5).y;
  measured["hero size"] = 2 * (ground - FloorTop);
  measured["running speed, settled"] = Speed(run, 18, 20);
  measured["running speed after 5 s"] = Speed(run, 4.5, 5.5);
  Flight plain = FlightAfter(PathOf(Simulate(flat, jump)), JumpTap, ground);
  measured["ground jump height"] = plain.height;
  measured["ground jump length"] = plain.landing.x - plain.takeOff.x;
  measured["ground jump flight time"] = plain.landing.t - plain.takeOff.t;
  for (auto [name, after] : {std::pair{"forward impulse, earliest", 0.06}, std::pair{"forward impulse, full power", 0.4}}) {
    Flight f = FlightAfter(PathOf(Simulate(flat, jump + "," + std::to_string(JumpTap + after))), JumpTap, ground);
    measured[name] = (f.landing.x - f.takeOff.x) - (plain.landing.x - plain.takeOff.x);
  }

  // A jump block set into the floor at RunUp, and a diagonal one standing on it there.
  Json split = Json::array({Rect(1, "Block", 0, 0, RunUp, FloorTop), Rect(5, "JumpBlock", RunUp, 0, 2, FloorTop),
                            Rect(6, "Block", RunUp + 2, 0, 300 - RunUp - 2, FloorTop)});
  Flight block = FlightAfter(PathOf(Simulate(WriteLevel("jump-block", 300, Json::array(), split), "--max-seconds 26")),
                             JumpTap, ground);
  measured["jump block height"] = block.height;
  measured["jump block length"] = block.landing.x - RunUp;
  // Right angle bottom right: the slope faces up and left, towards the running hero.
  Json diagonal = {{"id", 5}, {"type", "JumpDiagonal"}, {"x", RunUp * 32}, {"y", (MapHeight - FloorTop) * 32},
                   {"polygon", Json::array({{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", 0}}, {{"x", 64}, {"y", -64}}})}};
  Flight thrown = FlightAfter(PathOf(Simulate(WriteLevel("jump-diagonal", 300, Json::array({diagonal})), "--max-seconds 26")),
                              JumpTap, ground);
  measured["diagonal jump block height"] = thrown.height;
  measured["diagonal jump block throw back"] = RunUp - thrown.landing.x;

  // Push zones: a long one to settle in, a short one to leave.
  Path pushed = PathOf(Simulate(WriteLevel("push-long", 900, Json::array({Rect(5, "PushForward", RunUp, FloorTop, 500, 2)})),
                                "--max-seconds 32"));
  measured["push zone speed, settled"] = Speed(pushed, 30, 31);
  Path shortPush = PathOf(Simulate(WriteLevel("push-short", 300, Json::array({Rect(5, "PushForward", RunUp, FloorTop, 5, 2)})),
                                   "--max-seconds 24"));
  for (size_t i = 0; i + 1 < shortPush.size(); ++i)
    if (shortPush[i].x >= RunUp + 5) {
      measured["push zone exit speed, 5 cells"] = (shortPush[i + 1].x - shortPush[i].x) / (shortPush[i + 1].t - shortPush[i].t);
      break;
    }

  // A checkpoint, then spikes: the hero comes back at the checkpoint's centre.
  Json respawn = Json::array({Rect(5, "Checkpoint", 10, FloorTop, 1, 3, Json::array({Prop("isSpawnRightDirection", "bool", true)})),
                              Rect(6, "Hazard", 20, FloorTop, 1, 1)});
  Json died = Simulate(WriteLevel("respawn", 100, respawn), "--max-seconds 9");
  Path afterDeath = PathOf(died);
  ASSERT_FALSE(died["hits"].empty());
  double hit = died["hits"][0]["time"].get<double>();
  const double checkpointX = 10.5, checkpointY = FloorTop + 1.5;
  for (size_t i = 0; i < afterDeath.size(); ++i) {
    const Sample& s = afterDeath[i];
    if (s.t <= hit || std::abs(s.x - checkpointX) > 1e-3 || std::abs(s.y - checkpointY) > 1e-3) continue;
    measured["checkpoint respawn, back"] = s.t - hit;
    for (size_t j = i; j < afterDeath.size(); ++j)
      if (std::abs(afterDeath[j].x - checkpointX) > 1e-3 || std::abs(afterDeath[j].y - checkpointY) > 1e-3) {
        measured["checkpoint respawn, running"] = afterDeath[j].t - hit;
        break;
      }
    break;
  }

  // Lava 4 cells below the floor's top, rising at liftSpeed 0.01: the hero stands on the floor.
  constexpr double LiftSpeed = 0.01, Gap = 4;
  Json lava = Rect(5, "Lava", 0, FloorTop - Gap - 4, 100, 4, Json::array({Prop("liftSpeed", "float", LiftSpeed)}));
  Json burnt = Simulate(WriteLevel("lava", 100, Json::array({lava})), "--until hit --max-seconds 20");
  ASSERT_TRUE(burnt["hit"].is_object()) << burnt;
  measured["lava rise per unit liftSpeed"] = Gap / burnt["hit"]["time"].get<double>() / LiftSpeed;

  // Within 3 % (or a sample of the path: 0.1 s) of the documented value.
  for (const auto& [name, value] : measured) {
    SCOPED_TRACE(name);
    auto doc = documented.find(name);
    if (doc == documented.end()) {
      ADD_FAILURE() << "docs/levels.md does not give '" << name << "' (measured " << value << ")";
      continue;
    }
    double tolerance = name.find("respawn") != std::string::npos ? 0.1 : std::max(0.03 * std::abs(doc->second), 0.05);
    EXPECT_NEAR(value, doc->second, tolerance) << "measured " << value << "; update docs/levels.md if the game changed on purpose";
  }
  for (const auto& [name, value] : documented)
    EXPECT_TRUE(measured.count(name)) << "docs/levels.md gives '" << name << "', which is not measured";
}

}  // namespace
