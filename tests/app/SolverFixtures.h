#pragma once
// Small levels for the solver and the level verifier: a floor 20 cells long with the hero's
// start at cell 3 and the exit over cells 15..16, and walls across it in chosen layouts.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LevelHarness.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace solver_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// An engine as the tools make one, on the repository's data, quiet.
inline std::unique_ptr<platform::Engine> ToolEngine() {
  platform::Log::SetMinimumLevel(platform::LogLevel::Error);
  return app::MakeHeadlessEngine(std::getenv("ROLLHOP_DATA_DIR"));
}

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A wall across the floor at cell 10, `cells` high, in the layouts flagged.
struct Wall {
  int cells;
  bool regular, rewarded, hard;
};

/// A temporary folder for the maps and catalogues of one test.
class FixtureDir {
 public:
  explicit FixtureDir(const std::string& name)
      : m_Dir(fs::temp_directory_path() / ("rollhop-" + name + "-" + std::to_string(::getpid()))) {
    fs::create_directories(m_Dir);
  }
  ~FixtureDir() { fs::remove_all(m_Dir); }
  const fs::path& Path() const { return m_Dir; }

  /// The floor in every layout, the walls in theirs.
  fs::path WriteLevel(const std::string& name, const std::vector<Wall>& walls) const {
    auto layer = [](const std::string& layerName, bool regular, bool rewarded, bool hard, Json objects) {
      Json props = Json::array({{{"name", "isRegular"}, {"type", "bool"}, {"value", regular}},
                                {{"name", "isRewarded"}, {"type", "bool"}, {"value", rewarded}},
                                {{"name", "isHard"}, {"type", "bool"}, {"value", hard}}});
      return Json{{"name", layerName}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                  {"properties", props}, {"objects", std::move(objects)}};
    };
    Json layers = Json::array({layer("Floor", true, true, true, Json::array({
        {{"id", 1}, {"type", "Block"}, {"x", 0}, {"y", 256}, {"width", 640}, {"height", 64}},
        {{"id", 2}, {"type", "HeroStart"}, {"x", 112}, {"y", 240}, {"point", true}},
        {{"id", 3}, {"type", "LevelEnd"}, {"x", 480}, {"y", 96}, {"width", 64}, {"height", 160}},
    }))});
    int id = 10;
    for (const Wall& w : walls)
      layers.push_back(layer("Wall" + std::to_string(id), w.regular, w.rewarded, w.hard, Json::array({
          {{"id", id++}, {"type", "Block"}, {"x", 320}, {"y", 256 - 32 * w.cells}, {"width", 32}, {"height", 32 * w.cells}},
      })));
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", 20}, {"height", 10}, {"layers", layers}};
    fs::path file = m_Dir / (name + ".tmj");
    std::ofstream(file) << map.dump();
    return file;
  }

  /// The hero starts running away from the exit: a high wall at the floor's right end turns
  /// it, and the exit is on a ledge two cells high at the left end, behind the start.
  fs::path WriteTurnLevel(const std::string& name) const {
    Json props = Json::array({{{"name", "isRegular"}, {"type", "bool"}, {"value", true}},
                              {{"name", "isRewarded"}, {"type", "bool"}, {"value", true}},
                              {{"name", "isHard"}, {"type", "bool"}, {"value", true}}});
    Json objects = Json::array({
        {{"id", 1}, {"type", "Block"}, {"x", 0}, {"y", 256}, {"width", 640}, {"height", 64}},
        {{"id", 2}, {"type", "Block"}, {"x", 608}, {"y", 0}, {"width", 32}, {"height", 256}},
        {{"id", 3}, {"type", "Block"}, {"x", 0}, {"y", 192}, {"width", 160}, {"height", 64}},
        {{"id", 4}, {"type", "HeroStart"}, {"x", 240}, {"y", 240}, {"point", true}},
        {{"id", 5}, {"type", "LevelEnd"}, {"x", 32}, {"y", 64}, {"width", 64}, {"height", 128}},
    });
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", 20}, {"height", 10},
                {"layers", Json::array({Json{{"name", "Ground"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                                             {"properties", props}, {"objects", objects}}})}};
    fs::path file = m_Dir / (name + ".tmj");
    std::ofstream(file) << map.dump();
    return file;
  }

  /// A catalogue of these maps with their reference times, one entry a line.
  fs::path WriteCatalogue(const std::vector<std::pair<std::string, double>>& levels) const {
    std::string text = "{\n  \"tutorialLevels\": 0,\n  \"levels\": [\n";
    for (size_t i = 0; i < levels.size(); ++i)
      text += "    {\"level\": \"" + levels[i].first + "\", \"name\": \"" + levels[i].first +
              "\", \"averageLevelTime\": 20, \"bestLevelTime\": " + std::to_string(levels[i].second) + "}" +
              (i + 1 < levels.size() ? ",\n" : "\n");
    text += "  ]\n}\n";
    fs::path file = m_Dir / "catalogue.json";
    std::ofstream(file) << text;
    return file;
  }

 private:
  fs::path m_Dir;
};

}  // namespace solver_test
