#include "game/flow/RegisterFlowComponents.h"

#include <fmt/format.h>

#include "game/flow/DeadAnimationState.h"
#include "game/flow/GameManagerState.h"
#include "game/flow/GameManagerStateContainer.h"
#include "game/flow/SpawnAnimationState.h"
#include "game/flow/StateGraphManager.h"
#include "platform/core/Log.h"
#include "platform/graph/RegisterGraphComponents.h"
#include "platform/render/Animator.h"

namespace game {
namespace {

// Operations the graph calls that other modules provide.
constexpr const char* DeclaredOperations[] = {
    "GameManager.LoadCurrentLevel",
    "HeroJump.OnPlayerInput",
};

}  // namespace

void RegisterFlowComponents(platform::ComponentRegistry& registry) {
  platform::RegisterGraphComponents(registry);
  registry.Add<components::StateGraphManager>("StateGraphManager");
  registry.Add<components::GameManagerStateContainer>("GameManagerStateContainer");
  platform::Animator::RegisterHook("DeadAnimationState", [] { return std::make_unique<animation::DeadAnimationState>(); });
  platform::Animator::RegisterHook("SpawnAnimationState", [] { return std::make_unique<animation::SpawnAnimationState>(); });
  RegisterFlowGraph(platform::GraphRegistry::Global());
}

void RegisterFlowGraph(platform::GraphRegistry& registry) {
  registry.AddStateEnum<GameManagerState>("GameManagerState");
  for (const char* name : DeclaredOperations)
    registry.DeclareOperation(name, [name](platform::StateMachine&) {
      platform::Log::Info(fmt::format("graph operation {} has no implementation yet", name));
    });
  if (!registry.Timelines())
    registry.SetTimelinePlayer([](platform::StateMachine&, const std::string& timeline) -> std::function<bool()> {
      platform::Log::Info(fmt::format("timeline '{}' has no player yet; it ends at once", timeline));
      return [] { return true; };
    });
}

}  // namespace game
