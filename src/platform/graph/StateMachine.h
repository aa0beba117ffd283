#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphValue.h"
#include "platform/graph/VariableDeclarations.h"

namespace platform {

struct GraphEvent;
class GraphStateContainer;

/// Runs a graph asset on its scene object. The graph starts before the machine's first
/// update (or at once when a graph is given to a started machine) in its start state.
///
/// Entering a state: the container's OnGraphStateEnter (bound states), then the state's actions
/// in order, up to the first wait; the rest follow on later frames. Leaving: the actions stop,
/// then the container's OnGraphStateExit. Events are handled one at a time: one raised while a
/// state is being entered or left, or while actions run, waits until that work is done and is
/// then matched against the state current at that moment; an event the state does not listen
/// for is dropped. A disabled or inactive machine drops its events. The player's taps reach
/// the machine as the engine hands them over (Engine::Tapped).
class StateMachine : public Component {
 public:
  /// Transitions handled in one go before the machine gives up on a cycle of events.
  static constexpr int MaxTransitionsPerDrain = 256;
  /// The event each machine gets when the application loses the player's attention (see
  /// Engine::SetApplicationPaused); a graph listens for it where play should pause.
  static constexpr const char* ApplicationPauseEvent = "OnApplicationPause";

  GraphAssetRef graph;
  static void Describe(Fields<StateMachine>& f) { f.Add("graph", &StateMachine::graph); }

  /// Sets the graph; a started machine restarts in its start state (leaving the current one).
  void SetGraph(GraphAssetRef asset);
  const GraphAsset* Graph() const { return graph.asset.get(); }

  /// A custom event on this machine, as if raised by name on its object.
  void TriggerEvent(std::string_view name, std::vector<GraphValue> args = {});
  void PressButton(std::string_view button);
  void Tap();

  /// The current state, or nullptr before the graph started.
  const GraphState* CurrentState() const;
  std::string CurrentStateName() const;
  /// The arguments of the event that led to the current state.
  const std::vector<GraphValue>& EventArgs() const { return m_Args; }
  /// Transitions fired so far, for tools and tests.
  uint64_t TransitionCount() const { return m_TransitionCount; }

  /// Told of every state any machine enters, before the state's own work runs: for tools that
  /// follow a session of play. Returns an id for StopObserving.
  using EntryObserver = std::function<void(const StateMachine&, const GraphState&)>;
  static int ObserveEntries(EntryObserver observer);
  static void StopObserving(int id);

  VariableDeclarations& ObjectVariables();

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Pending {
    TriggerKind trigger;
    std::string name;
    std::vector<GraphValue> args;
    uint64_t visit;  // Done events belong to one visit of a state
  };
  enum class WaitKind { None, GameTime, RealTime, Until };

  void Receive(const GraphEvent& event);
  void Deliver(Pending pending);
  void Pump();
  void Begin();
  void Enter(int32_t state, std::vector<GraphValue> args);
  void Exit();
  void RunActions();
  /// False when the action started a wait.
  bool RunAction(const GraphAction& action, bool inTransition);
  void StartWait(WaitKind kind, double due, std::function<bool()> until = {});
  bool WaitOver() const;
  void Subscribe();
  void Unsubscribe();
  GraphStateContainer* FindContainer(const GraphState& state);
  SceneObject* ResolveObject(const GraphAction& action);
  VariableDeclarations& ScopeOf(const GraphVariable& variable);
  std::string Where() const;

  int32_t m_Current = -1;
  uint64_t m_Visit = 0;
  size_t m_ActionIndex = 0;
  bool m_ActionsRunning = false;
  WaitKind m_Wait = WaitKind::None;
  double m_WaitDue = 0;
  std::function<bool()> m_WaitUntil;
  std::vector<GraphValue> m_Args;
  std::deque<Pending> m_Queue;
  bool m_Busy = false;
  bool m_Begun = false;
  uint64_t m_TransitionCount = 0;
  std::vector<std::pair<std::string, int>> m_Subscriptions;
  int m_TapConnection = 0, m_PauseConnection = 0;
};

}  // namespace platform
