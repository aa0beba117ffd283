// Feeds arbitrary bytes to the timeline asset reader, and plays what it accepts on an object
// with none of the targets: each input must answer with a DataError or a played timeline,
// never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DataError.h"
#include "platform/render/TimelineAssets.h"
#include "platform/render/TimelinePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzWorld world;
  platform::TimelineAssets::Define("fuzzed", std::string(reinterpret_cast<const char*>(data), size));
  try {
    auto& player = platform::SceneObject::Create("Player").AddComponent<platform::TimelinePlayer>();
    player.SetTimeline("fuzzed");
    player.Play();
    for (int i = 0; i < 4 && player.IsPlaying(); ++i) world.engine.Step(0.25);
  } catch (const platform::DataError&) {
  }
  platform::TimelineAssets::ClearCache();
  return 0;
}
