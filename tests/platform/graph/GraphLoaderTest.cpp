/*
 * Checks how graph JSON becomes a GraphAsset and how faulty JSON is reported. The tests share a
 * small registry and a text template that wraps a list of states in valid declarations, so each
 * case spells out just the part it is about. One test reads the parsed asset back field by field.
 * The others expect a GraphError and compare the file, state, field path and detail it carries, so
 * a change to the loader's wording or path format shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphRegistry.h"

using platform::GraphError;
using platform::GraphRegistry;
using platform::ParseGraph;

namespace {

enum class Phase : int32_t { Idle = 0, Running = 1 };

}  // namespace

// The strings are what a state's bind member is matched against, and the paired enumerator gives
// the number stored in the asset: "Running" becomes 1.
template <>
struct platform::EnumNames<Phase> {
  static constexpr std::pair<Phase, const char*> Values[] = {{Phase::Idle, "Idle"}, {Phase::Running, "Running"}};
};

namespace {

// Returns a fresh registry by value, so nothing registered here reaches another test or the global
// registry. Graph() names the container Phase, and the loader rejects unregistered containers and
// operations, so both entries are needed before a valid graph can load.
GraphRegistry MakeRegistry() {
  GraphRegistry registry;
  registry.AddStateEnum<Phase>("Phase");
  registry.AddOperation("Test.Do", [](platform::StateMachine&) {});
  return registry;
}

// A valid graph that the broken cases below spoil in one place each.
std::string Graph(const std::string& states, const std::string& extra = "") {
  // The extra text is pasted right behind the variables array and before states, so it has to
  // begin with a comma. It may repeat a member: the bad scope case adds a second variables array
  // and expects the fault at variables[0], which means the later array replaces this one.
  return R"({ "container": "Phase", "events": ["Go", "Back"], "buttons": ["Ok"],
    "variables": [{"name": "Panel", "scope": "scene", "type": "object"},
                  {"name": "Menu", "scope": "object", "type": "string", "value": "Menu"},
                  {"name": "Count", "scope": "application", "type": "int"}] )" +
         extra + R"(, "states": [)" + states + "] }";
}

TEST(GraphLoaderTest, ReadsStatesTransitionsActionsAndBindings) {
  auto registry = MakeRegistry();
  auto asset = ParseGraph(Graph(R"(
      {"name": "A", "bind": "Idle",
       "actions": [{"do": "show", "variable": "Panel"}, {"do": "wait", "seconds": 0.5}, {"do": "call", "operation": "Test.Do"},
                   {"do": "compareScene", "variable": "Menu", "equal": "Go"}, {"do": "set", "variable": "Count", "value": 3, "ifUndefined": true}],
       "transitions": [{"event": "Go", "to": "B"}, {"tap": true, "actions": [{"do": "raise", "event": "Back"}]}]},
      {"name": "B", "bind": "Running", "transitions": [{"button": "Ok", "to": "A"}, {"done": true, "to": "A"}]})",
                                R"(, "start": "B")"),
                          "t.graph.json", registry);
  ASSERT_EQ(asset.states.size(), 2u);
  // States are referred to by their position in the array. The start member names B, the second
  // state, hence 1 instead of the first state.
  EXPECT_EQ(asset.start, 1);
  // bound holds the enumerator's number, not the state's position. The two happen to agree here,
  // as A is bound to Idle (0) and B to Running (1).
  EXPECT_EQ(asset.states[0].bound, 0);
  EXPECT_EQ(asset.states[1].bound, 1);
  ASSERT_EQ(asset.states[0].actions.size(), 5u);
  EXPECT_EQ(asset.states[0].actions[1].kind, platform::ActionKind::WaitSeconds);
  EXPECT_DOUBLE_EQ(asset.states[0].actions[1].number, 0.5);
  EXPECT_TRUE(asset.states[0].actions[4].onlyIfUndefined);
  // std::get throws when the variant holds another type, so this also proves that the JSON number
  // 3 was stored as an int32_t.
  EXPECT_EQ(std::get<int32_t>(asset.states[0].actions[4].value), 3);
  EXPECT_EQ(asset.states[0].transitions[0].target, 1);
  // The tap transition has actions but no target, which is stored as -1. Code that indexes states
  // by target has to check for this first.
  EXPECT_EQ(asset.states[0].transitions[1].target, -1);
  EXPECT_EQ(asset.states[1].transitions[0].trigger, platform::TriggerKind::Button);
  EXPECT_EQ(std::get<std::string>(*asset.FindVariable("Menu")->initial), "Menu");
}

// One faulty text and the error expected for it. The what text labels the case in test output,
// field is the full path of the offending member, and detail is a fragment that has to occur in
// the error's detail.
struct Broken {
  const char* what;
  std::string text;
  const char* state;
  const char* field;
  const char* detail;
};

TEST(GraphLoaderTest, EachFaultIsAnErrorNamingItsPlace) {
  // The smallest state that loads. Cases whose fault lies outside the states use it, because an
  // empty state list is an error of its own.
  const std::string ok = R"({"name": "B"})";
  const Broken cases[] = {
      {"not JSON", "{\n  \"states\": [", "", "", "malformed JSON at line 2"},
      {"not an object", "[]", "", "", "must be an object"},
      {"unknown top member", Graph(ok, R"(, "stats": [])"), "", "stats", "unknown member"},
      {"no states", R"({"states": []})", "", "states", "non-empty"},
      {"unregistered container", R"({"container": "Nope", "states": [{"name": "A"}]})", "", "container", "'Nope'"},
      {"duplicate state", Graph(ok + "," + ok), "", "states[1].name", "second state"},
      {"start names no state", Graph(ok, R"(, "start": "Nowhere")"), "", "start", "'Nowhere'"},
      {"typo in a target", Graph(R"({"name": "A", "transitions": [{"event": "Go", "to": "Bb"}]}, )" + ok), "A",
       "states[0].transitions[0].to", "no state named 'Bb'"},
      {"undeclared event", Graph(R"({"name": "A", "transitions": [{"event": "Goo", "to": "A"}]})"), "A",
       "states[0].transitions[0].event", "'Goo'"},
      {"undeclared button", Graph(R"({"name": "A", "transitions": [{"button": "Okay", "to": "A"}]})"), "A",
       "states[0].transitions[0].button", "'Okay'"},
      {"two triggers", Graph(R"({"name": "A", "transitions": [{"event": "Go", "tap": true, "to": "A"}]})"), "A",
       "states[0].transitions[0]", "exactly one"},
      {"transition doing nothing", Graph(R"({"name": "A", "transitions": [{"tap": true}]})"), "A",
       "states[0].transitions[0]", "target state"},
      {"bind typo", Graph(R"({"name": "A", "bind": "Idel"})"), "A", "states[0].bind", "'Idel' is not a member of Phase"},
      {"unknown action", Graph(R"({"name": "A", "actions": [{"do": "jump"}]})"), "A", "states[0].actions[0].do",
       "unknown action 'jump'"},
      {"unregistered operation", Graph(R"({"name": "A", "actions": [{"do": "call", "operation": "Test.Dont"}]})"), "A",
       "states[0].actions[0].operation", "'Test.Dont'"},
      {"undeclared variable", Graph(R"({"name": "A", "actions": [{"do": "show", "variable": "Panle"}]})"), "A",
       "states[0].actions[0].variable", "'Panle'"},
      {"variable of the wrong kind", Graph(R"({"name": "A", "actions": [{"do": "show", "variable": "Menu"}]})"), "A",
       "states[0].actions[0].variable", "string variable"},
      {"object named twice", Graph(R"({"name": "A", "actions": [{"do": "hide", "variable": "Panel", "path": "x"}]})"),
       "A", "states[0].actions[0]", "exactly one"},
      {"negative wait", Graph(R"({"name": "A", "actions": [{"do": "wait", "seconds": -1}]})"), "A",
       "states[0].actions[0].seconds", "at least 0"},
      {"wait on a transition", Graph(R"({"name": "A", "transitions": [{"tap": true, "actions": [{"do": "waitReal", "seconds": 1}]}]})"),
       "A", "states[0].transitions[0].actions[0].do", "cannot wait"},
      {"unknown action member", Graph(R"({"name": "A", "actions": [{"do": "quit", "now": true}]})"), "A",
       "states[0].actions[0].now", "unknown member"},
      {"value of the wrong kind", Graph(R"({"name": "A", "actions": [{"do": "set", "variable": "Count", "value": "3"}]})"),
       "A", "states[0].actions[0].value", "whole number"},
      {"event raised but not declared", Graph(R"({"name": "A", "actions": [{"do": "raise", "event": "Gone"}]})"), "A",
       "states[0].actions[0].event", "'Gone'"},
      {"bad variable scope", Graph(ok, R"(, "variables": [{"name": "X", "scope": "global", "type": "int"}])"), "",
       "variables[0].scope", "unknown scope"},
  };
  auto registry = MakeRegistry();
  for (const Broken& c : cases) {
    // Adds the case's label to each failure below, which would otherwise point at the same lines
    // for all cases.
    SCOPED_TRACE(c.what);
    try {
      ParseGraph(c.text, "broken.graph.json", registry);
      // Reached when the faulty text loads without an error. ADD_FAILURE records this and lets the
      // loop go on, whereas FAIL would return and leave the remaining cases untested.
      ADD_FAILURE() << "loaded";
    } catch (const GraphError& e) {
      EXPECT_EQ(e.File(), "broken.graph.json");
      EXPECT_EQ(e.State(), c.state);
      EXPECT_EQ(e.Field(), c.field);
      // Searches for a fragment, so the wording around it can change without breaking the case.
      EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.what();
    }
  }
}

// Pins the complete text of what(), which joins the parts the previous test reads one by one. B is
// never declared here, and the target Bb matches no state.
TEST(GraphLoaderTest, TheMessageNamesFileStateAndField) {
  auto registry = MakeRegistry();
  try {
    ParseGraph(Graph(R"({"name": "A", "transitions": [{"event": "Go", "to": "Bb"}]})"), "g.graph.json", registry);
    // FAIL returns from the test, so a graph that loads by mistake cannot pass unnoticed.
    FAIL();
  } catch (const GraphError& e) {
    EXPECT_STREQ(e.what(), "g.graph.json: state 'A': field 'states[0].transitions[0].to': no state named 'Bb'");
  }
}

// Names that climb with .. or begin at the root have to be refused with a GraphError. EXPECT_THROW
// also fails on any other exception type, and the name is printed to tell which round failed.
TEST(GraphLoaderTest, AGraphNameCannotLeaveTheGraphFolder) {
  for (const char* name : {"../scenes/Menu", "/etc/passwd", "", ".."})
    EXPECT_THROW(platform::GraphAssets::Load(name), GraphError) << name;
}

}  // namespace
