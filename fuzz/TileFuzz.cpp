// Feeds arbitrary bytes to the tile asset reader and the level object-kinds table: each must
// answer with a DataError or a result, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "game/progress/LevelObjectKinds.h"
#include "platform/data/DataError.h"
#include "platform/tilemap/TileLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzWorld world;  // tiles and kinds are read with an engine running
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::TileLibrary::Define("fuzzed", text);
  try {
    (void)platform::TileLibrary::Get("fuzzed");
  } catch (const platform::DataError&) {
  }
  platform::TileLibrary::Clear();
  try {
    (void)game::LevelObjectKinds::Parse(text, "objects.json");
  } catch (const platform::DataError&) {
  }
  return 0;
}
