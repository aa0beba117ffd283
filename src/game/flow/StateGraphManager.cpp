/*
 * Keeps one live bridge between the game's code and the state machine of the loaded scenes. Awake
 * claims the singleton, binds a machine and subscribes to scene loads; each load then repeats the
 * binding and publishes the variables again on the new machine's object. Events and object
 * variables go through the machine bound at that moment, while the level index and name live in
 * application variables and outlast it.
 */
#include "game/flow/StateGraphManager.h"

#include <fmt/format.h>

#include "game/flow/GameManagerStateContainer.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"

namespace game::components {
namespace {

// A function-local static is created on first use, so it does not depend on the start-up order of
// other files. Holding a Ref lets InstanceOrNull give null when there is no manager.
platform::Ref<StateGraphManager>& InstanceRef() {
  static platform::Ref<StateGraphManager> instance;
  return instance;
}

// The first machine of the loaded scenes: the active scene's first, then the survivors'.
// Walks the objects rather than the awake components, so that a machine later in the same
// scene file counts even while the file is still waking up.
platform::StateMachine* FindMachine(platform::Engine& engine) {
  // The order matters: a machine in the active scene takes precedence over one on a surviving
  // object.
  for (platform::Scene* scene : {&engine.ActiveScene(), &engine.SurvivorScene()})
    for (platform::SceneObject* root : engine.RootObjects(*scene))
      if (auto* machine = root->GetComponentInChildren<platform::StateMachine>()) return machine;
  return nullptr;
}

}  // namespace

StateGraphManager& StateGraphManager::Instance() {
  StateGraphManager* instance = InstanceOrNull();
  if (!instance) utils::Errors::Throw("No StateGraphManager instance");
  return *instance;
}

StateGraphManager* StateGraphManager::InstanceOrNull() { return InstanceRef().Get(); }

void StateGraphManager::Awake() {
  if (StateGraphManager* other = InstanceOrNull(); other && other != this) {
    // A second manager removes its whole object and returns before subscribing. Its m_IsInstance
    // stays false, so its OnDestroy leaves the first manager's registration alone.
    platform::SceneObject::Destroy(GetObject());
    return;
  }
  // Runs before this object is published below, so code called during the first binding cannot
  // reach the manager through Instance() yet.
  UpdateStateMachine();
  m_SceneLoadedConnection =
      platform::Engine::Current().SceneLoaded().Connect([this](platform::Scene& scene) { OnSceneLoaded(scene); });
  InstanceRef() = this;
  m_IsInstance = true;
}

void StateGraphManager::OnDestroy() {
  if (!m_IsInstance) return;
  // The handler captured a raw this, so it must be disconnected before the object goes. The engine
  // may already be gone at shutdown, and then there is nothing to disconnect from.
  if (auto* engine = platform::Engine::CurrentOrNull()) engine->SceneLoaded().Disconnect(m_SceneLoadedConnection);
  InstanceRef().Reset();
  m_IsInstance = false;
}

void StateGraphManager::OnSceneLoaded(platform::Scene&) { UpdateStateMachine(); }

// Safe to repeat for every scene: the container is added only when absent, and the variables are
// set again. With neither a machine in the scenes nor a stateGraph, it leaves the manager unbound
// and publishes nothing.
void StateGraphManager::UpdateStateMachine() {
  platform::Engine& engine = platform::Engine::Current();
  // Replaces the old binding even when nothing is found; the null result is what lets the next
  // test generate a machine.
  SetStateMachineObject(FindMachine(engine));
  if (stateGraph && !m_StateMachine) {
    auto& object = platform::SceneObject::Create(GeneratedMachineName);
    auto& machine = object.AddComponent<platform::StateMachine>();
    // Bound before SetGraph, so that anything the graph assignment runs already finds this machine
    // through the manager.
    SetStateMachineObject(&machine);
    machine.SetGraph(stateGraph);
  }
  platform::StateMachine* machine = m_StateMachine.Get();
  if (!machine) return;
  platform::SceneObject& machineObject = machine->GetObject();
  if (!machineObject.GetComponent<GameManagerStateContainer>()) machineObject.AddComponent<GameManagerStateContainer>();

  // Found by its registered name: the game manager lives in another module.
  platform::Ref<platform::Component> gameManager;
  // Searches the manager's own object, not the machine's. There is no break, so the last match
  // wins; with no match the variable is still set, to an empty reference.
  for (const auto& c : GetObject().Components())
    if (c->IsAlive() && c->TypeName() == StateGraphVariables::GameManager) gameManager = c.get();
  StateGraphVariables::SetVariable(ObjectVariables(), StateGraphVariables::GameManager, gameManager);
  SetStringVariables();
}

void StateGraphManager::SetStringVariables() {
  platform::VariableDeclarations& objectVariables = ObjectVariables();
  // Each variable receives the event's member name, the same text TriggerGraphEvent raises, so the
  // graph can listen by variable.
  for (const auto& [variable, member] : StateGraphVariables::EventVariables)
    StateGraphVariables::SetVariable(objectVariables, variable, ToString(member));
  StateGraphVariables::SetVariable(objectVariables, StateGraphVariables::MenuSceneName,
                                   std::string(StateGraphVariables::MenuScene));
  // Set only when undefined, because this runs again on every scene load. If the index is already
  // 3, it stays 3; on the first run it becomes -1. The int32_t type matches the one GetLevelIdx
  // asks for.
  StateGraphVariables::SetVariableIfNull(Application(), StateGraphVariables::CurrentLevelIdx, int32_t{-1});
  StateGraphVariables::SetVariableIfNull(Application(), StateGraphVariables::CurrentLevelName, std::string());
}

void StateGraphManager::TriggerGraphEvent(StateGraphVariables::Events e, std::vector<platform::GraphValue> args) {
  platform::StateMachine* machine = m_StateMachine.Get();
  // An unbound machine is logged and the event dropped, whereas ObjectVariables throws in the same
  // situation.
  if (!machine) {
    platform::Log::Error(fmt::format("graph event {} raised with no state machine bound", ToString(e)));
    return;
  }
  platform::CustomEvent::Trigger(machine->GetObject(), ToString(e), std::move(args));
}

int StateGraphManager::GetLevelIdx() const {
  return Application().Get<int32_t>(StateGraphVariables::CurrentLevelIdx);
}

std::string StateGraphManager::GetLevelName() const {
  return Application().Get<std::string>(StateGraphVariables::CurrentLevelName);
}

platform::StateMachine* StateGraphManager::StateMachineObject() const { return m_StateMachine.Get(); }

void StateGraphManager::SetStateMachineObject(platform::StateMachine* machine) { m_StateMachine = machine; }

platform::VariableDeclarations& StateGraphManager::ObjectVariables() const {
  platform::StateMachine* machine = m_StateMachine.Get();
  if (!machine) utils::Errors::Throw("No state machine bound");
  return platform::GraphVariables::Object(machine->GetObject());
}

platform::VariableDeclarations& StateGraphManager::Application() { return platform::GraphVariables::Application(); }

platform::VariableDeclarations& StateGraphManager::ActiveScene() { return platform::GraphVariables::ActiveScene(); }

}  // namespace game::components
