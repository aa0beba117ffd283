// Feeds arbitrary bytes to the scene and template loader: it must answer with a DataError or
// load, never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzWorld.h"
#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzWorld world;
  platform::Engine& engine = world.engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto staged = platform::BuildScene(text, "fuzz.json");
    engine.DiscardStaged(staged.roots);
  } catch (const platform::DataError&) {
  }
  platform::Templates::Define("fuzzed", std::string(text));
  try {
    platform::Templates::Instantiate("fuzzed");
  } catch (const platform::DataError&) {
  }
  platform::Templates::ClearCache();
  return 0;
}
