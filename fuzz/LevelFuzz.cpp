// Feeds arbitrary bytes to the level importer (and the level catalogue reader): each must
// answer with a DataError or a level, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzWorld.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/LevelImporter.h"
#include "platform/data/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzWorld world;
  platform::Engine& engine = world.engine;
  if (const char* dir = std::getenv("ROLLHOP_DATA_DIR")) engine.SetDataDir(dir);
  static auto kinds = game::LevelObjectKinds::Default();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    game::LevelImporter::Import(text, "fuzz.tmj", "fuzz", *kinds);
  } catch (const platform::DataError&) {
  }
  try {
    game::LevelCatalogue::Parse(text, "fuzz.json");
  } catch (const platform::DataError&) {
  }
  return 0;
}
