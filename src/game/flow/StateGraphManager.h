#pragma once
#include <string>
#include <vector>

#include "game/flow/StateGraphVariables.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphValue.h"
#include "platform/graph/VariableDeclarations.h"

namespace platform {
class Scene;
class StateMachine;
}  // namespace platform

namespace game::components {

/// Binds the game to the state-graph runtime: in every scene it binds the scene's state
/// machine (or generates one running `stateGraph`), gives it the state container, publishes
/// the variables the graph reads, and raises the graph's events for the rest of the game.
class StateGraphManager : public platform::Component {
 public:
  static constexpr const char* GeneratedMachineName = "[Generated] StateMachine";

  /// The graph to run in scenes that have no state machine of their own.
  platform::GraphAssetRef stateGraph;
  static void Describe(platform::Fields<StateGraphManager>& f) { f.Add("stateGraph", &StateGraphManager::stateGraph); }

  /// The one bridge; throws GameError when there is none.
  static StateGraphManager& Instance();
  static StateGraphManager* InstanceOrNull();

  /// Raises the custom event named by e's member name on the bound machine's object. Without
  /// a bound machine the event goes nowhere (logged).
  void TriggerGraphEvent(StateGraphVariables::Events e, std::vector<platform::GraphValue> args = {});

  /// The application variable "CurrentLevelIdx"; throws when not yet defined.
  int GetLevelIdx() const;
  /// The application variable "CurrentLevelName"; throws when not yet defined.
  std::string GetLevelName() const;

  /// Binds the machine of the current scene, generating one when needed; see the class comment.
  void UpdateStateMachine();
  /// The object variables (event names, menu scene) and the application defaults.
  void SetStringVariables();

  platform::StateMachine* StateMachineObject() const;
  /// Binds the machine; nullptr unbinds.
  void SetStateMachineObject(platform::StateMachine* machine);
  /// The variables of the bound machine's object; throws GameError when unbound.
  platform::VariableDeclarations& ObjectVariables() const;
  static platform::VariableDeclarations& Application();
  static platform::VariableDeclarations& ActiveScene();

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(platform::Scene& scene);

  platform::Ref<platform::StateMachine> m_StateMachine;
  int m_SceneLoadedConnection = 0;
  bool m_IsInstance = false;
};

}  // namespace game::components
