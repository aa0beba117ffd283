// Feeds arbitrary bytes to the graph loader: it must answer with a GraphError or load, never
// crash, hang or leak. A graph that loads is run for a few frames and given every event,
// button and tap it names, so that whatever passes the check also runs safely.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/flow/GameManagerStateContainer.h"
#include "game/flow/RegisterFlowComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    platform::Log::SetStderr(false);
    game::RegisterFlowComponents(platform::ComponentRegistry::Global());
    return true;
  }();
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<const platform::GraphAsset> asset;
  try {
    asset = std::make_shared<const platform::GraphAsset>(
        platform::ParseGraph(text, "fuzz.graph.json", platform::GraphRegistry::Global()));
  } catch (const platform::GraphError&) {
    return 0;
  }
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  platform::GraphVariables::ResetApplication();
  auto& object = platform::SceneObject::Create("Flow");
  object.AddComponent<game::components::GameManagerStateContainer>();
  auto& machine = object.AddComponent<platform::StateMachine>();
  machine.SetGraph({asset});
  engine.Step(0.5);
  for (const std::string& event : asset->events) machine.TriggerEvent(event);
  for (const std::string& button : asset->buttons) machine.PressButton(button);
  machine.Tap();
  engine.Step(0.5);
  return 0;
}
