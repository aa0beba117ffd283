/*
 * Connects the flow module to the platform: component kinds, animation hooks, and the names the
 * state graph refers to. RegisterFlowComponents is the entry point and ends by filling the global
 * graph registry through RegisterFlowGraph. That in turn installs PlayTimeline, which the graph
 * runtime calls when a state plays a timeline and whose returned test tells when the wait is over.
 */
#include "game/flow/RegisterFlowComponents.h"

#include <fmt/format.h>

#include "game/flow/DeadAnimationState.h"
#include "game/flow/GameManagerState.h"
#include "game/flow/GameManagerStateContainer.h"
#include "game/flow/SpawnAnimationState.h"
#include "game/flow/StateGraphManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graph/RegisterGraphComponents.h"
#include "platform/graph/StateMachine.h"
#include "platform/render/Animator.h"
#include "platform/render/TimelinePlayer.h"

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
  // The string is the key for the hook, so it has to match the name used by the animation data.
  // The factory makes a new hook object on each call.
  platform::Animator::RegisterHook("DeadAnimationState", [] { return std::make_unique<animation::DeadAnimationState>(); });
  platform::Animator::RegisterHook("SpawnAnimationState", [] { return std::make_unique<animation::SpawnAnimationState>(); });
  RegisterFlowGraph(platform::GraphRegistry::Global());
}

void RegisterFlowGraph(platform::GraphRegistry& registry) {
  registry.AddStateEnum<GameManagerState>("GameManagerState");
  // The lambda keeps only the pointer, which stays valid because the names are string literals.
  for (const char* name : DeclaredOperations)
    registry.DeclareOperation(name, [name](platform::StateMachine&) {
      platform::Log::Info(fmt::format("graph operation {} has no implementation yet", name));
    });
  registry.SetTimelinePlayer(PlayTimeline);
}

std::function<bool()> PlayTimeline(platform::StateMachine& machine, const std::string& timeline) {
  platform::TimelinePlayer* player = nullptr;
  // The first enabled match wins. A disabled player is passed over, since the test returned below
  // would report it finished at once.
  for (auto* p : platform::Engine::Current().FindObjectsOfType<platform::TimelinePlayer>())
    if (p->Enabled() && p->Timeline() == timeline) {
      player = p;
      break;
    }
  if (!player) {
    platform::Log::Error(fmt::format("state '{}' of '{}': no timeline player holds timeline '{}'; it ends at once",
                                     machine.CurrentStateName(), machine.GetObject().Path(), timeline));
    // True on the first poll, so the flow moves on instead of waiting for a timeline that cannot
    // play.
    return [] { return true; };
  }
  if (!player->IsPlaying()) player->Play();
  // A player that goes away or is switched off ends the wait too: the flow never hangs on it.
  return [ref = platform::Ref<platform::TimelinePlayer>(player)] {
    platform::TimelinePlayer* p = ref.Get();
    // The null check comes first because the player may have been destroyed since the last poll.
    // While it runs, all three tests are false and the wait goes on; once it stops, the last one
    // turns true.
    return !p || !p->IsActiveAndEnabled() || !p->IsPlaying();
  };
}

}  // namespace game
