/*
 * Runs small JSON graphs on a real StateMachine and checks the order of its work: exits, enters,
 * actions, waits and events. Run() defines a graph, puts a recording container and a machine on a
 * new object and steps the engine once, so the start state is entered before a test goes on.
 * Container and test operations append to one shared log, whose order the tests compare. Events
 * come in through TriggerEvent, through CustomEvent on the object or over the bus. Anything the
 * first actions depend on has to be set up before Run().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/graph/GraphStateContainer.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "support/EngineFixture.h"

using platform::GraphAssets;
using platform::GraphRegistry;
using platform::SceneObject;
using platform::StateMachine;

namespace {

enum class Step : int32_t { A = 0, B = 1, C = 2 };

}  // namespace

// Gives the names that bind members use and that EnumToString writes into the log, so renaming one
// changes the expected log texts too.
template <>
struct platform::EnumNames<Step> {
  static constexpr std::pair<Step, const char*> Values[] = {{Step::A, "A"}, {Step::B, "B"}, {Step::C, "C"}};
};

namespace {

// Global because both the container and the captureless operation lambdas write to it. The
// fixture's constructor empties it for each test.
std::vector<std::string> g_Log;

// Records the machine's calls; entering a state named in raiseOnEnter raises that event at once.
struct RecordingContainer : platform::Component, platform::GraphStateContainer {
  // Keyed by the bound Step value, not by the state's position in the graph.
  std::map<int32_t, std::string> raiseOnEnter;
  void OnGraphStateEnter(int32_t s) override {
    g_Log.push_back("enter " + platform::EnumToString(static_cast<Step>(s)));
    // The event goes to the container's own object, which Run() also gives the machine, so it
    // arrives while the machine is still entering the state.
    if (auto it = raiseOnEnter.find(s); it != raiseOnEnter.end()) platform::CustomEvent::Trigger(GetObject(), it->second);
  }
  void OnGraphStateExit(int32_t s) override { g_Log.push_back("exit " + platform::EnumToString(static_cast<Step>(s))); }
};

// Stands in for the interface's buttons: a press raises the button node's event.
struct TestButton : platform::Component {
  void Press() { platform::ButtonPressEvent::Trigger(GetObject()); }
};

class StateMachineTest : public testing_support::EngineFixture {
 protected:
  // The global registry and the application variables outlive a single test. The variables are
  // therefore reset, and the operations are registered before any graph is parsed, because the
  // loader rejects unknown names.
  StateMachineTest() {
    g_Log.clear();
    platform::GraphVariables::ResetApplication();
    auto& registry = GraphRegistry::Global();
    registry.AddStateEnum<Step>("Step");
    registry.AddOperation("Test.Record", [](StateMachine& m) { g_Log.push_back("op in " + m.CurrentStateName()); });
    registry.AddOperation("Test.Fail", [](StateMachine&) { throw std::runtime_error("broken operation"); });
    // Destroys the object the machine sits on while that machine is still inside its action list.
    registry.AddOperation("Test.DestroyMachine", [](StateMachine& m) { SceneObject::Destroy(m.GetObject()); });
  }
  // Drops the graphs defined by name, so that they do not stay available to later tests.
  ~StateMachineTest() override { GraphAssets::ClearDefined(); }

  // A machine on a new object running the graph given by its states (and extra members).
  StateMachine& Run(const std::string& states, const std::string& extra = "") {
    // Each call defines "test" anew, so Load returns the graph just given. The extra text goes
    // between the variables and the states and has to begin with a comma.
    GraphAssets::Define("test", R"({"container": "Step", "events": ["Go", "Back", "Loop", "Yes", "No"], "buttons": ["Ok"],
      "variables": [{"name": "Panel", "scope": "object", "type": "object"},
                    {"name": "Menu", "scope": "object", "type": "string", "value": "Main"},
                    {"name": "Lives", "scope": "application", "type": "int", "value": 3}] )" +
                                    extra + R"(, "states": [)" + states + "] }");
    auto& object = SceneObject::Create("Machine");
    // Added before the graph is set, so the enter of the start state is already recorded.
    container = &object.AddComponent<RecordingContainer>();
    auto& machine = object.AddComponent<StateMachine>();
    machine.SetGraph({GraphAssets::Load("test")});
    // This step carries the start state's actions as far as their first wait. Actions without a
    // wait are finished when Run() returns.
    engine().Step();
    return machine;
  }

  // The container of the latest Run(), owned by its object. It is null before the first call and
  // must not be used once that object is destroyed.
  RecordingContainer* container = nullptr;
};

TEST_F(StateMachineTest, LeavingRunsTheExitBeforeTheNextEnterAndActionsFollowTheEnter) {
  auto& m = Run(R"({"name": "S1", "bind": "A", "actions": [{"do": "call", "operation": "Test.Record"}],
                    "transitions": [{"event": "Go", "to": "S2"}]},
                   {"name": "S2", "bind": "B", "actions": [{"do": "call", "operation": "Test.Record"}]})");
  platform::CustomEvent::Trigger(m.GetObject(), "Go");
  // The first two entries come from Run(), the other three from Go. Trigger returns after the
  // whole move, so no step is needed before the comparison.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"enter A", "op in S1", "exit A", "enter B", "op in S2"}));
  EXPECT_EQ(m.CurrentStateName(), "S2");
}

TEST_F(StateMachineTest, AnEventRaisedWhileEnteringIsHandledAfterTheEnterSteps) {
  auto& m = Run(R"({"name": "S1", "bind": "A", "transitions": [{"event": "Go", "to": "S2"}]},
                   {"name": "S2", "bind": "B", "actions": [{"do": "call", "operation": "Test.Record"}],
                    "transitions": [{"event": "Back", "to": "S1"}, {"event": "Go", "to": "S3"}]},
                   {"name": "S3", "bind": "C"})");
  // Key 1 is Step::B, the value S2 is bound to.
  container->raiseOnEnter[1] = "Back";
  // Removes the "enter A" written during Run(), so the log starts at the Go below.
  g_Log.clear();
  platform::CustomEvent::Trigger(m.GetObject(), "Go");
  // B's enter raised Back: B's actions ran first, then Back led to S1.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"exit A", "enter B", "op in S2", "exit B", "enter A"}));
  EXPECT_EQ(m.CurrentStateName(), "S1");
}

TEST_F(StateMachineTest, EventsTheStateDoesNotListenForAreDroppedNotKept) {
  auto& m = Run(R"({"name": "S1", "transitions": [{"event": "Go", "to": "S2"}]},
                   {"name": "S2", "transitions": [{"event": "Back", "to": "S1"}]})");
  // S1 has no transition for Back. Were it kept, it would send the machine straight back once Go
  // had led to S2.
  m.TriggerEvent("Back");
  m.TriggerEvent("Go");
  EXPECT_EQ(m.CurrentStateName(), "S2");
  m.TriggerEvent("Go");  // S2 does not listen for Go
  m.TriggerEvent("Back");
  EXPECT_EQ(m.CurrentStateName(), "S1");
  // Four events were raised but two moved the machine, S1 to S2 and back. Dropped events do not
  // count, and neither does entering the start state.
  EXPECT_EQ(m.TransitionCount(), 2u);
}

TEST_F(StateMachineTest, CustomEventsReachOnlyTheMachinesOnTheirObject) {
  auto& m = Run(R"({"name": "S1", "transitions": [{"event": "Go", "to": "S2"}]}, {"name": "S2"})");
  auto& other = SceneObject::Create("Other");
  // Same event name, other object: the machine has to stay in S1.
  platform::CustomEvent::Trigger(other, "Go");
  EXPECT_EQ(m.CurrentStateName(), "S1");
  platform::CustomEvent::Trigger(m.GetObject(), "Go");
  EXPECT_EQ(m.CurrentStateName(), "S2");
}

TEST_F(StateMachineTest, ButtonsAndTapsComeOverTheBus) {
  auto& m = Run(R"({"name": "S1", "transitions": [{"tap": true, "actions": [{"do": "call", "operation": "Test.Record"}]},
                                                   {"button": "Ok", "to": "S2"}]},
                   {"name": "S2"})");
  // The tap is raised with no target object and still reaches the machine, unlike a custom event,
  // which is tied to one object.
  platform::EventBus::Trigger({platform::EventHooks::Tap, nullptr, "", {}});
  platform::EventBus::Trigger({platform::EventHooks::Tap, nullptr, "", {}});
  EXPECT_EQ(g_Log, (std::vector<std::string>{"op in S1", "op in S1"}));  // a tap without target stays put
  // A press is matched by the name of the button's object. S1 waits for Ok, so a press on Cancel
  // changes nothing.
  SceneObject::Create("Cancel").AddComponent<TestButton>().Press();
  EXPECT_EQ(m.CurrentStateName(), "S1");
  SceneObject::Create("Ok").AddComponent<TestButton>().Press();
  EXPECT_EQ(m.CurrentStateName(), "S2");
}

TEST_F(StateMachineTest, GameWaitsStandStillWhilePausedAndRealWaitsGoOn) {
  auto& m = Run(R"({"name": "S1", "actions": [{"do": "timeScale", "value": 0}, {"do": "waitReal", "seconds": 0.5},
                                                {"do": "call", "operation": "Test.Record"}, {"do": "timeScale", "value": 1},
                                                {"do": "wait", "seconds": 1}],
                    "transitions": [{"done": true, "to": "S2"}]},
                   {"name": "S2"})");
  // The first action already ran inside Run(), so game time stands still and the real-time wait is
  // pending.
  EXPECT_EQ(engine().TimeScale(), 0);
  // 0.6 real seconds outlast the 0.5 second wait although the time scale is 0. The operation is
  // then logged, the scale returns to 1 and the game wait of 1 second begins.
  StepSeconds(0.6);
  EXPECT_EQ(g_Log, std::vector<std::string>{"op in S1"});
  EXPECT_EQ(m.CurrentStateName(), "S1");
  // 0.9 seconds fall short of the 1 second game wait. The next 0.2 take it past the end, and done
  // leads to S2.
  StepSeconds(0.9);
  EXPECT_EQ(m.CurrentStateName(), "S1");
  StepSeconds(0.2);
  EXPECT_EQ(m.CurrentStateName(), "S2");
}

TEST_F(StateMachineTest, TheEndOfALeftStatesActionsDoesNotMoveTheNextState) {
  // S1 raises Go and then finishes its actions: Go leads to S2, and S1's end must not fire S2's done.
  auto& m = Run(R"({"name": "S1", "actions": [{"do": "raise", "event": "Go"}], "transitions": [{"event": "Go", "to": "S2"}, {"done": true, "to": "S3"}]},
                   {"name": "S2", "actions": [{"do": "wait", "seconds": 5}], "transitions": [{"done": true, "to": "S3"}]},
                   {"name": "S3"})");
  EXPECT_EQ(m.CurrentStateName(), "S2");
  // One second is well inside S2's wait of five, so a move to S3 here could come only from the end
  // of S1's actions.
  StepSeconds(1);
  EXPECT_EQ(m.CurrentStateName(), "S2");
}

TEST_F(StateMachineTest, ShowAndHideByVariableAndByPathIncludingInactiveObjects) {
  auto& panel = SceneObject::Create("Panel");
  auto& inner = SceneObject::Create("Inner", &panel);
  // Inner starts inactive, and its parent is hidden by the first action, before the path is looked
  // up. The lookup therefore has to find objects that are not active.
  inner.SetActive(false);
  auto& m = Run(R"({"name": "S1", "transitions": [{"event": "Go", "to": "S2"}]},
                   {"name": "S2", "actions": [{"do": "hide", "variable": "Panel"}, {"do": "show", "path": "Panel/Inner"}]})");
  // Panel is declared without an initial value, so it has to be filled before Go runs the hide
  // action.
  m.ObjectVariables().Set("Panel", platform::Ref<SceneObject>(panel));
  m.TriggerEvent("Go");
  EXPECT_FALSE(panel.ActiveSelf());
  // Inner's own flag is on even though its parent Panel has just been hidden.
  EXPECT_TRUE(inner.ActiveSelf());
}

TEST_F(StateMachineTest, CompareSceneRaisesTheEventOfTheOutcome) {
  // Must come before Run(), which already performs the comparison. Menu starts as "Main", equal to
  // this scene's name, so Yes is raised.
  engine().ResetScene("Main");
  auto& m = Run(R"({"name": "S1", "actions": [{"do": "compareScene", "variable": "Menu", "equal": "Yes", "otherwise": "No"}],
                    "transitions": [{"event": "Yes", "to": "InMenu"}, {"event": "No", "to": "Elsewhere"}]},
                   {"name": "InMenu"}, {"name": "Elsewhere"})");
  EXPECT_EQ(m.CurrentStateName(), "InMenu");
  // The scene is still Main, so "Menu" no longer matches and No is raised. The restart must keep
  // this value: putting the initial "Main" back would lead to InMenu again.
  m.ObjectVariables().Set("Menu", std::string("Menu"));
  // Setting the graph on a running machine enters the start state and runs its actions at once,
  // without another engine step.
  m.SetGraph(m.graph);  // restart
  EXPECT_EQ(m.CurrentStateName(), "Elsewhere");
}

TEST_F(StateMachineTest, InitialValuesAndSetIfUndefinedKeepWhatIsThere) {
  // Set before Run() so that it competes with both the graph's initial value 3 and the conditional
  // set to 1. Neither may replace the 7, whereas the plain set on Menu does overwrite its initial
  // "Main".
  platform::GraphVariables::Application().Set("Lives", int32_t{7});
  auto& m = Run(R"({"name": "S1", "actions": [{"do": "set", "variable": "Lives", "value": 1, "ifUndefined": true},
                                               {"do": "set", "variable": "Menu", "value": "Other"}]})");
  EXPECT_EQ(platform::GraphVariables::Application().Get<int32_t>("Lives"), 7);
  EXPECT_EQ(m.ObjectVariables().Get<std::string>("Menu"), "Other");
}

TEST_F(StateMachineTest, AFailingActionIsLoggedAndTheStateStillAnswersEvents) {
  auto& m = Run(R"({"name": "S1", "actions": [{"do": "call", "operation": "Test.Fail"}, {"do": "call", "operation": "Test.Record"}],
                    "transitions": [{"done": true, "to": "S3"}, {"event": "Go", "to": "S2"}]},
                   {"name": "S2"}, {"name": "S3"})");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "broken operation"));
  // The operation after the failing one is skipped, so the rest of the list is given up.
  EXPECT_TRUE(g_Log.empty());
  // An action list cut short by an error does not count as done, otherwise the machine would be in
  // S3.
  EXPECT_EQ(m.CurrentStateName(), "S1");
  m.TriggerEvent("Go");
  EXPECT_EQ(m.CurrentStateName(), "S2");
}

TEST_F(StateMachineTest, AnOperationThatDestroysTheMachineEndsItsWork) {
  auto& m = Run(R"({"name": "S1", "bind": "A", "transitions": [{"event": "Go", "to": "S2"}]},
                   {"name": "S2", "bind": "B", "actions": [{"do": "call", "operation": "Test.DestroyMachine"}, {"do": "call", "operation": "Test.Record"},
                                              {"do": "raise", "event": "Back"}],
                    "transitions": [{"event": "Back", "to": "S1"}]})");
  m.TriggerEvent("Go");
  EXPECT_FALSE(m.IsAlive());
  // Nothing follows "enter B": the remaining actions are skipped, Back is not followed, and S2
  // gets no exit call.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"enter A", "exit A", "enter B"}));
  // Lets the engine complete a frame after the destruction. The reference m must not be used past
  // this point.
  engine().Step();
}

// Both states raise Loop from their actions and answer it by moving to the other, so without a
// limit the Step inside Run() would never return.
TEST_F(StateMachineTest, ACycleOfEventsIsCutOffInsteadOfHanging) {
  auto& m = Run(R"({"name": "S1", "actions": [{"do": "raise", "event": "Loop"}], "transitions": [{"event": "Loop", "to": "S2"}]},
                   {"name": "S2", "actions": [{"do": "raise", "event": "Loop"}], "transitions": [{"event": "Loop", "to": "S1"}]})");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "transitions without a pause"));
  // Still alive and answering afterwards.
  m.TriggerEvent("Loop");
  // The total has to exceed what a single drain allows, so if the first burst stopped at the
  // limit, the second Loop must have moved the machine again.
  EXPECT_GT(m.TransitionCount(), static_cast<uint64_t>(StateMachine::MaxTransitionsPerDrain));
}

TEST_F(StateMachineTest, TimelinesPlayThroughTheRegisteredPlayer) {
  bool ended = false;
  std::vector<std::string> played;
  // The player starts a timeline and returns a function the machine polls, with true meaning the
  // timeline is over. The lambda captures this test's local variables by reference, so it must not
  // stay in the global registry after the test.
  GraphRegistry::Global().SetTimelinePlayer([&](StateMachine&, const std::string& name) -> std::function<bool()> {
    played.push_back(name);
    return [&ended] { return ended; };
  });
  auto& m = Run(R"({"name": "S1", "actions": [{"do": "timeline", "name": "Intro", "wait": true}], "transitions": [{"done": true, "to": "S2"}]},
                   {"name": "S2"})");
  engine().Step();
  // Exactly one entry, although several steps have passed: waiting polls the returned function and
  // does not start the timeline again.
  EXPECT_EQ(played, std::vector<std::string>{"Intro"});
  EXPECT_EQ(m.CurrentStateName(), "S1");
  ended = true;
  engine().Step();
  EXPECT_EQ(m.CurrentStateName(), "S2");
  // Removes the player while the locals it refers to still exist.
  GraphRegistry::Global().SetTimelinePlayer(nullptr);
}

TEST_F(StateMachineTest, QuitEndsTheApplication) {
  Run(R"({"name": "S1", "actions": [{"do": "quit"}]})");
  // Quitting leaves a request on the engine that can be read afterwards, so the test itself
  // carries on.
  EXPECT_TRUE(engine().QuitRequested());
}

TEST_F(StateMachineTest, ADisabledMachineDropsItsEvents) {
  auto& m = Run(R"({"name": "S1", "transitions": [{"event": "Go", "to": "S2"}]}, {"name": "S2"})");
  m.SetEnabled(false);
  platform::CustomEvent::Trigger(m.GetObject(), "Go");
  // Enabling the machine again must not bring back the Go that arrived while it was disabled.
  m.SetEnabled(true);
  EXPECT_EQ(m.CurrentStateName(), "S1");
}

TEST_F(StateMachineTest, ANewGraphOnARunningMachineLeavesTheOldStateFirst) {
  // The graph to switch to, the calls expected during the switch and the state name expected after
  // it.
  struct Case {
    const char* name;
    const char* states;  // nullptr: a graph with no states at all
    std::vector<std::string> log;
    const char* current;
  };
  // The old state S3 has index 2 and is bound to C. The smaller graph has no index 2, and the
  // second graph binds index 2 to B, so looking up the exit in the new graph would fail or log
  // "exit B". Expecting "exit C" in each case means the old state is left by its own binding.
  const Case cases[] = {
      {"a smaller graph", R"({"name": "T1", "bind": "A"})", {"exit C", "enter A"}, "T1"},
      {"a graph binding that index otherwise",
       R"({"name": "T1", "bind": "A"}, {"name": "T2", "bind": "B"}, {"name": "T3", "bind": "B"})", {"exit C", "enter A"}, "T1"},
      {"an empty graph", nullptr, {"exit C"}, ""},
  };
  int defined = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& m = Run(R"({"name": "S1", "bind": "A", "transitions": [{"event": "Go", "to": "S2"}]},
                     {"name": "S2", "bind": "B", "transitions": [{"event": "Go", "to": "S3"}]},
                     {"name": "S3", "bind": "C"})");
    m.TriggerEvent("Go");
    m.TriggerEvent("Go");
    ASSERT_EQ(m.CurrentStateName(), "S3");
    g_Log.clear();
    // Starts as an asset without states, which the empty graph case uses as it is.
    platform::GraphAssetRef next{std::make_shared<platform::GraphAsset>()};
    if (c.states) {
      // The counter gives each defined graph its own name, next0 and then next1.
      const std::string name = "next" + std::to_string(defined++);
      GraphAssets::Define(name, std::string(R"({"container": "Step", "states": [)") + c.states + "]}");
      next = {GraphAssets::Load(name)};
    }
    m.SetGraph(next);
    EXPECT_EQ(g_Log, c.log);
    EXPECT_EQ(m.CurrentStateName(), c.current);
    m.TriggerEvent("Go");  // answered by nothing in either graph
    EXPECT_EQ(m.CurrentStateName(), c.current);
    // Each round creates another machine, so the old one is removed and the engine stepped before
    // the next begins.
    SceneObject::Destroy(m.GetObject());
    engine().Step();
  }
}

}  // namespace
