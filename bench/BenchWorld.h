#pragma once
// What the benchmarks share: the repository's data, generated levels of any size, and an
// engine with a fresh level scene to build them in.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/GameRegistry.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelBlocks.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLoader.h"
#include "platform/tilemap/Tilemap.h"

namespace bench {

namespace fs = std::filesystem;

// The repository's data: $ROLLHOP_DATA_DIR, or data/ found upward from the program.
inline fs::path DataDir() {
  if (const char* dir = std::getenv("ROLLHOP_DATA_DIR")) return dir;
  for (fs::path at = fs::canonical("/proc/self/exe").parent_path(); !at.empty() && at != at.root_path(); at = at.parent_path())
    if (fs::exists(at / "data" / "levels" / "objects.json")) return at / "data";
  return "data";
}

// A Tiled map of `blocks` blocks, 1 to 3 cells wide, in rows of 50 pairs of touching blocks
// (so that the neighbour probes find something half the time), with the hero's start and
// the exit the level format asks for.
inline std::string GeneratedLevel(int blocks) {
  const int perRow = 50, rows = (blocks + perRow - 1) / perRow;
  const int width = perRow * 4 + 4, height = rows * 3 + 4;
  std::string objects;
  for (int i = 0; i < blocks; ++i) {
    int w = 1 + i % 3, column = i % perRow, x = (column / 2) * 8 + (column % 2) * 3, y = height - 1 - (i / perRow) * 3;
    objects += fmt::format(R"({{"height":32,"id":{},"name":"","rotation":0,"type":"Block","visible":true,"width":{},"x":{},"y":{}}},)",
                           i + 1, w * 32, x * 32, y * 32);
  }
  objects += fmt::format(R"({{"id":{},"type":"HeroStart","point":true,"x":16,"y":16}},)", blocks + 1);
  objects += fmt::format(R"({{"id":{},"type":"LevelEnd","height":32,"width":32,"x":{},"y":0}})", blocks + 2, (width - 1) * 32);
  return fmt::format(R"({{"height":{},"infinite":false,"layers":[{{"id":1,"name":"Regular","objects":[{}],"opacity":1,"properties":[{{"name":"isRegular","type":"bool","value":true}}],"type":"objectgroup","visible":true}}],"orientation":"orthogonal","tileheight":32,"tilewidth":32,"type":"map","width":{}}})",
                     height, objects, width);
}

// An engine with every kind registered, the repository's data, the run status, and a fresh
// level scene holding the shared tilemap.
class World {
 public:
  World() : engine(std::make_unique<platform::VirtualClock>()) {
    app::RegisterGameComponents();
    engine.SetDataDir(DataDir());
    auto& manager = platform::SceneObject::Create("GameManager");
    manager.AddComponent<game::components::GameStatus>();
    engine.KeepOnLoad(manager);
  }
  void FreshScene() {
    engine.ResetScene("Level");
    engine.Step(0);  // frees the previous level
    AddTilemap();
  }
  // As a scene load does: the previous level is dead but its memory waits for the frame's end.
  void ReplacedScene() {
    engine.ResetScene("Level");
    AddTilemap();
  }
  void AddTilemap() {
    auto& tilemap = platform::SceneObject::Create("Tilemap");
    tilemap.SetTag("MainTilemap");
    tilemap.AddComponent<platform::Tilemap>();
  }
  void Build(const std::string& templateName) {
    platform::Templates::Instantiate(templateName);
    engine.FindObjectOfType<game::components::LevelBlocks>()->TileAll();
  }

  platform::Engine engine;
};

}  // namespace bench
