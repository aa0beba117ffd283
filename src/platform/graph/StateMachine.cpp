/*
 * Drives a graph through its states. Bus events, engine signals and direct calls become queue
 * entries in Deliver; Pump takes them one by one, matches them against the current state's
 * transitions, and moves on through Exit and Enter. Enter runs the state's actions until one
 * starts a wait, and Update resumes them when the wait is over. The busy flag keeps this work from
 * nesting, and the visit number, raised by each Enter, shows whether the state being worked on is
 * still the same one.
 */
#include "platform/graph/StateMachine.h"

#include <map>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/graph/GraphStateContainer.h"
#include "platform/graph/GraphVariables.h"

namespace platform {
namespace {

// Marks the machine busy for a scope: events raised meanwhile wait in the queue.
class BusyScope {
 public:
  // The earlier value is kept so that scopes can nest: when an inner one ends, the flag stays true
  // for the outer one.
  explicit BusyScope(bool& busy) : m_Busy(busy), m_Was(busy) { busy = true; }
  ~BusyScope() { m_Busy = m_Was; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& m_Busy;
  bool m_Was;
};

// An object by '/'-path from a root of the active scene or of the survivors, inactive ones included.
SceneObject* FindByPath(std::string_view path) {
  Engine& engine = Engine::Current();
  size_t slash = path.find('/');
  // "UI/HUD/Bar" gives the root "UI" and the rest "HUD/Bar"; without a slash the whole path is the
  // root's name.
  std::string_view rootName = path.substr(0, slash);
  for (Scene* scene : {&engine.ActiveScene(), &engine.SurvivorScene()})
    for (SceneObject* root : engine.RootObjects(*scene)) {
      if (root->Name() != rootName) continue;
      if (slash == std::string_view::npos) return root;
      // A root of the right name without such a child does not end the search: a later root of the
      // same name is still tried.
      if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetObject();
    }
  return nullptr;
}

std::map<int, StateMachine::EntryObserver>& EntryObservers() {
  static std::map<int, StateMachine::EntryObserver> observers;
  return observers;
}

}  // namespace

// Ids start at 1 and are not reused. The map is ordered by id, so observers are called in the
// order they were added.
int StateMachine::ObserveEntries(EntryObserver observer) {
  static int nextId = 0;
  EntryObservers().emplace(++nextId, std::move(observer));
  return nextId;
}

void StateMachine::StopObserving(int id) { EntryObservers().erase(id); }

// Before the machine has begun, this only stores the graph for Start. Afterwards the pending
// events are dropped, since they were meant for the old graph's states, and Begin enters the new
// one.
void StateMachine::SetGraph(GraphAssetRef asset) {
  if (!m_Begun) {
    graph = std::move(asset);
    return;
  }
  m_Queue.clear();
  // The current index means a state of the old graph: it is left before the graph changes.
  if (m_Current >= 0) Exit();
  graph = std::move(asset);
  m_Begun = false;
  Begin();
}

const GraphState* StateMachine::CurrentState() const {
  const GraphAsset* g = Graph();
  return g && m_Current >= 0 ? &g->states[static_cast<size_t>(m_Current)] : nullptr;
}

std::string StateMachine::CurrentStateName() const {
  const GraphState* s = CurrentState();
  return s ? s->name : std::string();
}

VariableDeclarations& StateMachine::ObjectVariables() { return GraphVariables::Object(GetObject()); }

// The visit is 0 here because Pump compares it for Done entries only.
void StateMachine::TriggerEvent(std::string_view name, std::vector<GraphValue> args) {
  Deliver({TriggerKind::Event, std::string(name), std::move(args), 0});
}

void StateMachine::PressButton(std::string_view button) { Deliver({TriggerKind::Button, std::string(button), {}, 0}); }

void StateMachine::Tap() { Deliver({TriggerKind::Tap, {}, {}, 0}); }

void StateMachine::Start() {
  if (!m_Begun) Begin();
}

void StateMachine::OnEnable() { Subscribe(); }
void StateMachine::OnDisable() { Unsubscribe(); }
void StateMachine::OnDestroy() {
  // The container and the scene go at the same time: no exit steps are run.
  Unsubscribe();
  m_Queue.clear();
  m_Wait = WaitKind::None;
  m_ActionsRunning = false;
}

void StateMachine::Subscribe() {
  // A second call while subscribed must do nothing, or each event would arrive twice.
  if (!m_Subscriptions.empty()) return;
  for (const char* hook : {EventHooks::Custom, EventHooks::ButtonPress, EventHooks::Tap})
    m_Subscriptions.emplace_back(hook, EventBus::Register(hook, [this](const GraphEvent& e) { Receive(e); }));
  Engine& engine = Engine::Current();
  m_TapConnection = engine.Tapped().Connect([this](const TapEvent&) { Tap(); });
  m_PauseConnection = engine.ApplicationPauseChanged().Connect([this](bool paused) {
    if (paused) TriggerEvent(ApplicationPauseEvent);
  });
}

void StateMachine::Unsubscribe() {
  for (auto& [hook, id] : m_Subscriptions) EventBus::Unregister(hook, id);
  m_Subscriptions.clear();
  // The engine may already be gone when the machine is torn down; then there is nothing to
  // disconnect from.
  if (Engine* engine = Engine::CurrentOrNull()) {
    engine->Tapped().Disconnect(m_TapConnection);
    engine->ApplicationPauseChanged().Disconnect(m_PauseConnection);
  }
  m_TapConnection = m_PauseConnection = 0;
}

// Custom events are taken only when aimed at this machine's object. Button presses and taps carry
// no such test, so each subscribed machine receives them.
void StateMachine::Receive(const GraphEvent& event) {
  if (event.hook == EventHooks::Custom) {
    if (event.target == &GetObject()) Deliver({TriggerKind::Event, event.name, event.args, 0});
  } else if (event.hook == EventHooks::ButtonPress) {
    Deliver({TriggerKind::Button, event.name, event.args, 0});
  } else if (event.hook == EventHooks::Tap) {
    Deliver({TriggerKind::Tap, {}, event.args, 0});
  }
}

void StateMachine::Begin() {
  const GraphAsset* g = Graph();
  if (!g || !IsActiveAndEnabled()) return;
  if (g->start < 0 || static_cast<size_t>(g->start) >= g->states.size()) {
    // Only a graph built in code can be like this; a loaded one is checked.
    Log::Error(fmt::format("{}: the graph has no start state {}; the machine stays idle", Where(), g->start));
    return;
  }
  // Set before the start state is entered, so that an action calling SetGraph there restarts the
  // machine instead of only storing the graph.
  m_Begun = true;
  {
    BusyScope busy(m_Busy);
    // Holds the graph while its variables and states are walked through raw pointers, even if an
    // action replaces it.
    std::shared_ptr<const GraphAsset> keep = graph.asset;
    for (const GraphVariable& v : g->variables)
      if (v.initial) {
        VariableDeclarations& scope = ScopeOf(v);
        // Initial values only fill gaps: an application variable that an earlier machine left at 7
        // stays 7 though this graph starts it at 0.
        if (!scope.IsDefined(v.name)) scope.Set(v.name, *v.initial);
      }
    Enter(g->start, {});
  }
  // Handles what was queued while the start state was being entered, such as its Done entry.
  Pump();
}

void StateMachine::Deliver(Pending pending) {
  // An event that arrives before the graph has begun has no state to be matched against, so it is
  // dropped like one for an inactive machine.
  if (!IsActiveAndEnabled() || m_Current < 0) return;
  m_Queue.push_back(std::move(pending));
  if (!m_Busy) Pump();
}

void StateMachine::Update() {
  if (m_Wait == WaitKind::None || !WaitOver()) return;
  // Cleared before the actions go on, because the next one may start a wait of its own that
  // clearing afterwards would wipe out.
  m_Wait = WaitKind::None;
  m_WaitUntil = nullptr;
  {
    BusyScope busy(m_Busy);
    std::shared_ptr<const GraphAsset> keep = graph.asset;
    RunActions();
  }
  Pump();
}

void StateMachine::Pump() {
  if (m_Busy) return;
  BusyScope busy(m_Busy);
  // An operation may give the machine another graph: the one being walked stays alive.
  std::shared_ptr<const GraphAsset> keep = graph.asset;
  int transitions = 0;
  while (!m_Queue.empty() && m_Current >= 0 && IsAlive() && Graph() == keep.get()) {
    Pending event = std::move(m_Queue.front());
    m_Queue.pop_front();
    // A Done entry counts only for the visit that queued it. If visit 5 queues Done behind an
    // event that moves the machine on to visit 6, that Done is skipped, even when the same state
    // was entered again.
    if (event.trigger == TriggerKind::Done && event.visit != m_Visit) continue;
    const GraphState& state = Graph()->states[static_cast<size_t>(m_Current)];
    const GraphTransition* fired = nullptr;
    // The first match in the graph's order wins. Events and buttons must match by name too; Done
    // and Tap match on the trigger alone.
    for (const GraphTransition& t : state.transitions)
      if (t.trigger == event.trigger && (t.name == event.name || t.trigger == TriggerKind::Done || t.trigger == TriggerKind::Tap)) {
        fired = &t;
        break;
      }
    if (!fired) continue;
    // Only fired transitions count, so unmatched events do not use up the limit. The 257th in one
    // drain is refused, and the + 1 in the message counts the event already taken off the queue.
    if (++transitions > MaxTransitionsPerDrain) {
      Log::Error(fmt::format("{}: more than {} transitions without a pause; dropping {} pending events", Where(),
                             MaxTransitionsPerDrain, m_Queue.size() + 1));
      m_Queue.clear();
      break;
    }
    ++m_TransitionCount;
    const uint64_t visit = m_Visit;
    for (const GraphAction& action : fired->actions) {
      try {
        RunAction(action, true);
      } catch (const std::exception& e) {
        // A failed action skips the transition's remaining actions, but the move to the target
        // state still takes place.
        Log::Error(fmt::format("{}: transition on {} '{}': {} failed: {}", Where(), ToString(fired->trigger),
                               fired->name, ToString(action.kind), e.what()));
        break;
      }
    }
    // An action may have destroyed the machine or entered another state through SetGraph; the
    // target index would then belong to the wrong graph.
    if (!IsAlive() || Graph() != keep.get() || m_Visit != visit) break;
    // A negative target runs the actions without leaving the state. A target equal to the current
    // index does leave and re-enter it, with a new visit.
    if (fired->target >= 0) {
      Exit();
      Enter(fired->target, std::move(event.args));
    }
  }
}

// Takes the first live component that implements the interface. When there is none, the error is
// logged and the callers carry on, so the state's actions still run.
GraphStateContainer* StateMachine::FindContainer(const GraphState& state) {
  for (const auto& c : GetObject().Components())
    if (c->IsAlive())
      if (auto* container = dynamic_cast<GraphStateContainer*>(c.get())) return container;
  Log::Error(fmt::format("{}: no state container on '{}' for {}", Where(), GetObject().Path(), state.boundName));
  return nullptr;
}

// Needs a current state; the callers check for one. The wait and the actions are stopped before
// the container is told, and an exception from it does not prevent leaving.
void StateMachine::Exit() {
  const GraphState& state = Graph()->states[static_cast<size_t>(m_Current)];
  m_Wait = WaitKind::None;
  m_WaitUntil = nullptr;
  m_ActionsRunning = false;
  if (state.bound) {
    if (GraphStateContainer* container = FindContainer(state)) {
      try {
        container->OnGraphStateExit(*state.bound);
      } catch (const std::exception& e) {
        Log::Error(fmt::format("{}: leaving {}: {}", Where(), state.boundName, e.what()));
      }
    }
  }
  // Reset last, so that during the container's call the log still names this state and Deliver
  // still accepts events.
  m_Current = -1;
}

void StateMachine::Enter(int32_t index, std::vector<GraphValue> args) {
  // Index, visit and arguments are set before observers and the container are called, so both see
  // the new state through the machine's accessors.
  m_Current = index;
  ++m_Visit;
  m_Args = std::move(args);
  m_ActionIndex = 0;
  const GraphState& state = Graph()->states[static_cast<size_t>(index)];
  for (const auto& [id, observer] : EntryObservers()) observer(*this, state);
  if (state.bound) {
    if (GraphStateContainer* container = FindContainer(state)) {
      try {
        container->OnGraphStateEnter(*state.bound);
      } catch (const std::exception& e) {
        // The state is entered all the same, so that its events still lead on; its actions do not run.
        Log::Error(fmt::format("{}: entering {}: {}", Where(), state.boundName, e.what()));
        return;
      }
    }
  }
  m_ActionsRunning = true;
  RunActions();
}

// Starts at m_ActionIndex, so it serves both a fresh entry and the return from a wait.
void StateMachine::RunActions() {
  if (!m_ActionsRunning || m_Current < 0) return;
  const GraphState& state = Graph()->states[static_cast<size_t>(m_Current)];
  const uint64_t visit = m_Visit;
  while (m_ActionIndex < state.actions.size()) {
    // The index moves on before the action runs: a wait at index 1 leaves 2 behind, where Update
    // resumes. The error message subtracts 1 for the same reason.
    const GraphAction& action = state.actions[m_ActionIndex++];
    try {
      if (!RunAction(action, false)) return;
      // An operation may have destroyed the machine, or left the state for another graph.
      if (!IsAlive() || m_Visit != visit || !m_ActionsRunning) return;
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{}: action {} ({}) failed: {}", Where(), m_ActionIndex - 1, ToString(action.kind), e.what()));
      m_ActionsRunning = false;
      return;
    }
  }
  m_ActionsRunning = false;
  // A state without actions gets here at once, so its Done follows directly on entry.
  m_Queue.push_back({TriggerKind::Done, {}, {}, m_Visit});
}

// Failures are thrown as exceptions, which both callers log before they stop their list of
// actions.
bool StateMachine::RunAction(const GraphAction& action, bool inTransition) {
  Engine& engine = Engine::Current();
  switch (action.kind) {
    case ActionKind::Show:
    case ActionKind::Hide: {
      SceneObject* object = ResolveObject(action);
      if (!object)
        throw VariableError(action.path.empty() ? fmt::format("variable '{}' holds no live object", action.variable)
                                                : fmt::format("no object at '{}'", action.path));
      object->SetActive(action.kind == ActionKind::Show);
      return true;
    }
    case ActionKind::WaitSeconds:
      // The due time is absolute: a wait of 2.5 seconds begun at 10 ends in the first update at or
      // after 12.5.
      StartWait(WaitKind::GameTime, engine.GameTime() + action.number);
      return false;
    case ActionKind::WaitRealSeconds:
      StartWait(WaitKind::RealTime, engine.RealTime() + action.number);
      return false;
    case ActionKind::Raise:
      // Goes straight into the queue, past Deliver's test that the machine is active.
      m_Queue.push_back({TriggerKind::Event, action.name, {}, 0});
      return true;
    case ActionKind::Call: {
      // Looked up at each call, so an operation replaced in the registry takes effect the next
      // time.
      const GraphRegistry::Operation* op = GraphRegistry::Global().FindOperation(action.name);
      if (!op) throw VariableError(fmt::format("operation '{}' is no longer registered", action.name));
      (*op)(*this);
      return true;
    }
    case ActionKind::CompareScene: {
      // The graph must declare this variable, as the result is dereferenced. Reading it throws
      // when it is unset or not a string.
      const GraphVariable* v = Graph()->FindVariable(action.variable);
      const std::string& expected = ScopeOf(*v).Get<std::string>(v->name);
      const std::string& event = engine.ActiveScene().Name() == expected ? action.ifEqual : action.ifNot;
      // An empty name means that this outcome raises no event.
      if (!event.empty()) m_Queue.push_back({TriggerKind::Event, event, {}, 0});
      return true;
    }
    case ActionKind::SetTimeScale:
      engine.SetTimeScale(static_cast<float>(action.number));
      return true;
    case ActionKind::PlayTimeline: {
      const auto& player = GraphRegistry::Global().Timelines();
      if (!player) {
        Log::Error(fmt::format("{}: no timeline player; timeline '{}' skipped", Where(), action.name));
        return true;
      }
      std::function<bool()> ended = player(*this, action.name);
      // Nothing is waited for when the action does not ask for it, when the player gave no test,
      // or when the timeline has already ended. A transition does not wait either, since Pump
      // ignores the result.
      if (!action.wait || inTransition || !ended || ended()) return true;
      StartWait(WaitKind::Until, 0, std::move(ended));
      return false;
    }
    case ActionKind::SetVariable: {
      const GraphVariable* v = Graph()->FindVariable(action.variable);
      VariableDeclarations& scope = ScopeOf(*v);
      if (!action.onlyIfUndefined || !scope.IsDefined(v->name)) scope.Set(v->name, action.value);
      return true;
    }
    case ActionKind::Quit:
      engine.Quit();
      return true;
  }
  return true;
}

void StateMachine::StartWait(WaitKind kind, double due, std::function<bool()> until) {
  m_Wait = kind;
  m_WaitDue = due;
  m_WaitUntil = std::move(until);
}

bool StateMachine::WaitOver() const {
  Engine& engine = Engine::Current();
  switch (m_Wait) {
    case WaitKind::None: return true;
    case WaitKind::GameTime: return engine.GameTime() >= m_WaitDue;
    case WaitKind::RealTime: return engine.RealTime() >= m_WaitDue;
    case WaitKind::Until: return m_WaitUntil();
  }
  return true;
}

// A path takes precedence over a variable. A variable whose object was destroyed gives null, which
// the caller reports.
SceneObject* StateMachine::ResolveObject(const GraphAction& action) {
  if (!action.path.empty()) return FindByPath(action.path);
  const GraphVariable* v = Graph()->FindVariable(action.variable);
  return ScopeOf(*v).Get<Ref<SceneObject>>(v->name).Get();
}

// Resolved anew at each use, so a scene variable belongs to the scene active at that moment.
VariableDeclarations& StateMachine::ScopeOf(const GraphVariable& variable) {
  switch (variable.scope) {
    case VariableScope::Object: return ObjectVariables();
    case VariableScope::Application: return GraphVariables::Application();
    case VariableScope::Scene: return GraphVariables::ActiveScene();
  }
  return ObjectVariables();
}

std::string StateMachine::Where() const {
  const GraphAsset* g = Graph();
  return fmt::format("state machine '{}' ({}, state '{}')", GetObject().Path(), g ? g->file : "no graph", CurrentStateName());
}

}  // namespace platform
