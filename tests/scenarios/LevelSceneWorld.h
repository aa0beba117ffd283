/*
 * Gives scenario tests a level scene whose maps they write themselves. A test describes objects in
 * cells with MapWriter, which turns them into map JSON in pixels; WriteMap stores that text under
 * a name, and an Entry with the same name in the level manager's list lets BuildLevel load it.
 * LevelSceneWorld sets up the data folder, the scene and the manager before the test body runs and
 * takes the folder and the event listener away afterwards.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameRegistry.h"
#include "game/flow/StateGraphManager.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/StateMachine.h"
#include "platform/tilemap/TileLibrary.h"
#include "platform/tilemap/Tilemap.h"
#include "support/EngineFixture.h"

namespace level_scene {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// One layer of a generated map: a block group with its flags and its objects.
struct Layer {
  std::string name;
  bool isRegular = true, isRewarded = false, isHard = false;
  Json objects = Json::array();
};

/// Tiled objects in cells (x from the left, y up from the bottom of a map `height` cells high).
class MapWriter {
 public:
  explicit MapWriter(int width = 40, int height = 12) : m_Width(width), m_Height(height) {}
  // Map files measure y in pixels down from the top and place a rectangle by its top left corner.
  // In a map 12 cells high, y 1 and h 3 give (12 - 1 - 3) * 32 = 256. Cells outside the map are
  // accepted, so a negative y lies below it.
  Json Rect(const char* type, int x, int y, int w, int h, Json props = nullptr, std::string name = "") {
    Json o = {{"id", ++m_Id}, {"type", type}, {"name", name}, {"x", x * 32}, {"y", (m_Height - y - h) * 32},
              {"width", w * 32}, {"height", h * 32}, {"rotation", 0}, {"visible", true}};
    if (!props.is_null()) o["properties"] = props;
    return o;
  }
  // Marks the centre of the cell, hence the 16 pixels: cell 21, 1 of a map 12 high becomes x 688,
  // y 336.
  Json Point(const char* type, int x, int y) {
    return {{"id", ++m_Id}, {"type", type}, {"x", x * 32 + 16}, {"y", (m_Height - y) * 32 - 16}, {"point", true}};
  }
  std::string Map(const std::vector<Layer>& layers) const {
    Json list = Json::array();
    for (const Layer& l : layers) {
      Json props = Json::array({{{"name", "isRegular"}, {"type", "bool"}, {"value", l.isRegular}},
                                {{"name", "isRewarded"}, {"type", "bool"}, {"value", l.isRewarded}},
                                {{"name", "isHard"}, {"type", "bool"}, {"value", l.isHard}}});
      list.push_back({{"name", l.name}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                      {"objects", l.objects}, {"properties", props}});
    }
    Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                {"width", m_Width}, {"height", m_Height}, {"infinite", false}, {"layers", list}};
    return map.dump();
  }

 private:
  // Ids count up from 1 within one writer, so objects that refer to each other by id must come
  // from the same writer.
  int m_Width, m_Height, m_Id = 0;
};

/// The game's level scene, in a data folder of its own that shares the repository's data but
/// for the levels: the maps each test writes. A game manager that outlives scene loads holds
/// the run status, the bridge (its events recorded), the sound bank and the level manager.
class LevelSceneWorld : public testing_support::EngineFixture {
 protected:
  // The process id keeps test processes running at the same time out of each other's folders.
  LevelSceneWorld() : dir(fs::temp_directory_path() / ("rollhop-level-" + std::to_string(::getpid()))) {
    app::RegisterGameComponents();
    fs::path data = engine().DataDir();
    fs::create_directories(dir / "levels");
    // The link targets are made absolute because a relative one would be resolved from the
    // temporary folder. The levels folder is a real one, so maps written by tests do not land in
    // the shared data.
    for (const auto& entry : fs::directory_iterator(data))
      if (entry.path().filename() != "levels") fs::create_directory_symlink(fs::absolute(entry.path()), dir / entry.path().filename());
    fs::create_symlink(fs::absolute(data / "levels" / "objects.json"), dir / "levels" / "objects.json");
    engine().SetDataDir(dir);
    platform::TileLibrary::Clear();
    // Registered before the scene loads, so events raised during loading are recorded too.
    m_Listener = platform::EventBus::Register(platform::EventHooks::Custom,
                                              [this](const platform::GraphEvent& e) { raised.push_back(e.name); });
    LoadLevelScene();
    auto& manager = platform::SceneObject::Create("GameManager");
    manager.AddComponent<game::components::GameTimer>();
    status = &manager.AddComponent<game::components::GameStatus>();
    manager.AddComponent<platform::StateMachine>();
    manager.AddComponent<game::components::StateGraphManager>();
    manager.AddComponent<game::components::SoundBank>();
    levels = &manager.AddComponent<game::components::LevelManager>();
    levels->cameraPrefab.name = "camera";
    // Keeps status and levels usable after a test calls LoadLevelScene again.
    engine().KeepOnLoad(manager);
  }
  ~LevelSceneWorld() override {
    // The listener captures this and appends to raised, so it has to go before the members are
    // destroyed.
    platform::EventBus::Unregister(platform::EventHooks::Custom, m_Listener);
    platform::TileLibrary::Clear();
    // Removes the links themselves, not the data they point to. The next test in this process uses
    // the same path, and creating a link that already exists would throw.
    fs::remove_all(dir);
  }

  void LoadLevelScene() { engine().LoadSceneNow("Level"); }
  // The temporary stream closes at the end of the statement, so the map is complete on disk before
  // a level is built from it.
  void WriteMap(const std::string& name, const std::string& text) { std::ofstream(dir / "levels" / (name + ".tmj")) << text; }
  game::LevelInfo Entry(std::string level, std::string name = "Unknown") {
    game::LevelInfo info;
    info.level = std::move(level);
    info.name = std::move(name);
    return info;
  }

  platform::Tilemap& Tiles() { return *engine().FindWithTag("MainTilemap")->GetComponent<platform::Tilemap>(); }
  std::set<std::tuple<int, int>> Painted() {
    std::set<std::tuple<int, int>> cells;
    Tiles().ForEachTile([&](platform::Vector3Int c, const platform::TileBase&) { cells.insert({c.x, c.y}); });
    return cells;
  }
  /// Columns that hold a tile.
  std::set<int> PaintedColumns() {
    std::set<int> columns;
    for (auto [x, y] : Painted()) columns.insert(x);
    return columns;
  }

  fs::path dir;
  game::components::GameStatus* status;
  game::components::LevelManager* levels;
  std::vector<std::string> raised;

 private:
  int m_Listener = 0;
};

}  // namespace level_scene
