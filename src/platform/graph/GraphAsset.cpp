/*
 * Turns JSON graph text into a GraphAsset whose names have been resolved, or throws at the first
 * thing that does not fit. A lookup by name picks a document defined in memory or a file on disk,
 * and both go through the same parser and then through Reader, which checks declarations first and
 * the states that use them afterwards. Reader carries the current state's name and the callers
 * pass a growing field path, so an error can say where it arose. The in-memory documents are
 * shared process-wide state.
 */
#include "platform/graph/GraphAsset.h"

#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/json/Json.h"

namespace platform {

// The base class is initialised before the members, so the message is formatted while the
// parameters still hold their text, and the moves come after. Empty parts are left out: file "a",
// state "Idle", no field and detail "missing" give "a: state 'Idle': missing".
GraphError::GraphError(std::string file, std::string state, std::string field, std::string detail)
    : std::runtime_error(fmt::format("{}{}{}: {}", file, state.empty() ? "" : ": state '" + state + "'",
                                     field.empty() ? "" : ": field '" + field + "'", detail)),
      m_File(std::move(file)),
      m_State(std::move(state)),
      m_Field(std::move(field)),
      m_Detail(std::move(detail)) {}

const char* ToString(VariableScope scope) {
  switch (scope) {
    case VariableScope::Object: return "object";
    case VariableScope::Application: return "application";
    case VariableScope::Scene: return "scene";
  }
  return "unknown";
}

namespace {

struct ActionSpec {
  const char* name;
  ActionKind kind;
};
// Serves both directions: ReadAction looks up the kind by name and ToString the name by kind. A
// new ActionKind needs an entry here, or no asset can spell it and it prints as "unknown".
constexpr ActionSpec ActionNames[] = {
    {"show", ActionKind::Show},
    {"hide", ActionKind::Hide},
    {"wait", ActionKind::WaitSeconds},
    {"waitReal", ActionKind::WaitRealSeconds},
    {"raise", ActionKind::Raise},
    {"call", ActionKind::Call},
    {"compareScene", ActionKind::CompareScene},
    {"timeScale", ActionKind::SetTimeScale},
    {"timeline", ActionKind::PlayTimeline},
    {"set", ActionKind::SetVariable},
    {"quit", ActionKind::Quit},
};

}  // namespace

const char* ToString(ActionKind kind) {
  for (const auto& a : ActionNames)
    if (a.kind == kind) return a.name;
  return "unknown";
}

const char* ToString(TriggerKind kind) {
  switch (kind) {
    case TriggerKind::Event: return "event";
    case TriggerKind::Done: return "done";
    case TriggerKind::Button: return "button";
    case TriggerKind::Tap: return "tap";
  }
  return "unknown";
}

// Returns the index into `states`, which is what transition targets and `start` store, or -1 when
// there is no such state. Reordering `states` after loading would therefore redirect them.
int32_t GraphAsset::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

// The pointer refers into `variables` and is invalid once that vector grows. Scope plays no part
// in the lookup, so names have to be unique across all scopes.
const GraphVariable* GraphAsset::FindVariable(std::string_view name) const {
  for (const GraphVariable& v : variables)
    if (v.name == name) return &v;
  return nullptr;
}

namespace {

// Reads one document, keeping the place (state and field path) for its errors.
class Reader {
 public:
  Reader(std::string file, const GraphRegistry& registry) : m_File(std::move(file)), m_Registry(registry) {}

  // The order matters: the container, events, buttons and variables are read before the states,
  // because states, transitions and actions are checked against them.
  GraphAsset Read(const Json& doc) {
    GraphAsset asset;
    asset.file = m_File;
    Expect(doc.is_object(), "", "the document must be an object");
    Keys(doc, "", {"container", "start", "events", "buttons", "variables", "states"});

    if (doc.contains("container")) {
      asset.container = String(doc["container"], "container");
      // Kept for ReadState, which resolves each `bind` in it. It stays null when the document
      // names no container.
      m_Enum = m_Registry.FindStateEnum(asset.container);
      if (!m_Enum) Fail("container", fmt::format("no state enumeration named '{}' is registered", asset.container));
    }
    asset.events = Names(doc, "events");
    // The sets are for quick membership checks, while the asset keeps the lists in the order they
    // were written.
    m_Events = {asset.events.begin(), asset.events.end()};
    asset.buttons = Names(doc, "buttons");
    m_Buttons = {asset.buttons.begin(), asset.buttons.end()};
    ReadVariables(doc, asset);

    const Json* states = Member(doc, "states", "");
    Expect(states && states->is_array() && !states->empty(), "states", "a non-empty array of states is required");
    // Names first, so that transitions may point forward.
    for (size_t i = 0; i < states->size(); ++i) {
      const Json& s = (*states)[i];
      std::string at = fmt::format("states[{}]", i);
      Expect(s.is_object(), at, "a state must be an object");
      const Json* name = Member(s, "name", at);
      Expect(name != nullptr, at + ".name", "a state needs a name");
      GraphState state;
      state.name = String(*name, at + ".name");
      Expect(!state.name.empty(), at + ".name", "a state name must not be empty");
      // Compares with the states pushed so far, so the later one of two equal names is reported.
      if (asset.FindState(state.name) >= 0) Fail(at + ".name", fmt::format("a second state named '{}'", state.name));
      asset.states.push_back(std::move(state));
    }
    // The second pass fills the states in place. The vector no longer grows here, so the reference
    // to asset.states[i] stays valid while ReadState looks up other states in the same asset.
    for (size_t i = 0; i < states->size(); ++i) ReadState((*states)[i], fmt::format("states[{}]", i), asset, asset.states[i]);
    // Without this, a fault in `start` would be blamed on the last state read.
    m_State.clear();

    // When `start` is absent the index keeps its default of 0, the first state, which exists
    // because an empty list was refused above.
    if (doc.contains("start")) {
      std::string start = String(doc["start"], "start");
      asset.start = asset.FindState(start);
      if (asset.start < 0) Fail("start", fmt::format("no state named '{}'", start));
    }
    return asset;
  }

 private:
  [[noreturn]] void Fail(const std::string& field, const std::string& detail) const {
    throw GraphError(m_File, m_State, field, detail);
  }
  // The detail text is built by the caller even when the check passes, so it must be valid to
  // evaluate in both cases.
  void Expect(bool ok, const std::string& field, const std::string& detail) const {
    if (!ok) Fail(field, detail);
  }
  static std::string Join(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }

  // Refuses members outside the allowed list, so a misspelt optional member is reported instead of
  // ignored: "actoins" in the second state fails at "states[1].actoins". Callers make sure first
  // that the value is an object.
  void Keys(const Json& object, const std::string& at, std::initializer_list<const char*> allowed) const {
    for (const auto& [key, value] : object.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) Fail(Join(at, key), "unknown member");
    }
  }
  // Returns null only when the key is absent. A member written as JSON null still gives a pointer
  // and then fails the type check of whoever reads it. The pointer refers into the document.
  static const Json* Member(const Json& object, const char* key, const std::string&) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }
  const Json& Required(const Json& object, const char* key, const std::string& at) const {
    const Json* m = Member(object, key, at);
    if (!m) Fail(Join(at, key), "missing");
    return *m;
  }
  std::string String(const Json& v, const std::string& at) const {
    Expect(v.is_string(), at, fmt::format("expected a string, got {}", v.type_name()));
    return v.get<std::string>();
  }
  // For durations and time scales, where 0 is allowed and negative values are not. Float variables
  // go through Literal instead and may be negative.
  double Number(const Json& v, const std::string& at) const {
    Expect(v.is_number(), at, fmt::format("expected a number, got {}", v.type_name()));
    double d = v.get<double>();
    Expect(std::isfinite(d) && d >= 0, at, "expected a finite number of at least 0");
    return d;
  }
  bool Bool(const Json& v, const std::string& at) const {
    Expect(v.is_boolean(), at, fmt::format("expected a boolean, got {}", v.type_name()));
    return v.get<bool>();
  }

  // An absent list counts as empty, so the lists are optional. Declaration order is kept, and a
  // repeated name is reported at its second place, for example "events[2]".
  std::vector<std::string> Names(const Json& doc, const char* key) const {
    std::vector<std::string> out;
    const Json* list = Member(doc, key, "");
    if (!list) return out;
    Expect(list->is_array(), key, "expected an array of names");
    for (size_t i = 0; i < list->size(); ++i) {
      std::string at = fmt::format("{}[{}]", key, i);
      std::string name = String((*list)[i], at);
      Expect(!name.empty(), at, "a name must not be empty");
      for (const std::string& seen : out)
        if (seen == name) Fail(at, fmt::format("'{}' is declared twice", name));
      out.push_back(std::move(name));
    }
    return out;
  }

  void ReadVariables(const Json& doc, GraphAsset& asset) const {
    const Json* list = Member(doc, "variables", "");
    if (!list) return;
    Expect(list->is_array(), "variables", "expected an array of variables");
    static const std::map<std::string, VariableScope> scopes = {
        {"object", VariableScope::Object}, {"application", VariableScope::Application}, {"scene", VariableScope::Scene}};
    static const std::map<std::string, GraphValueType> types = {
        {"int", GraphValueType::Int},       {"float", GraphValueType::Float},   {"bool", GraphValueType::Bool},
        {"string", GraphValueType::String}, {"object", GraphValueType::Object}, {"component", GraphValueType::Component}};
    for (size_t i = 0; i < list->size(); ++i) {
      std::string at = fmt::format("variables[{}]", i);
      const Json& v = (*list)[i];
      Expect(v.is_object(), at, "a variable must be an object");
      Keys(v, at, {"name", "scope", "type", "value"});
      GraphVariable var;
      var.name = String(Required(v, "name", at), at + ".name");
      Expect(!var.name.empty(), at + ".name", "a name must not be empty");
      // Two variables may not share a name even in different scopes, since actions refer to a
      // variable by name alone.
      if (asset.FindVariable(var.name)) Fail(at + ".name", fmt::format("'{}' is declared twice", var.name));
      std::string scope = String(Required(v, "scope", at), at + ".scope");
      auto s = scopes.find(scope);
      if (s == scopes.end()) Fail(at + ".scope", fmt::format("unknown scope '{}' (object, application or scene)", scope));
      var.scope = s->second;
      std::string type = String(Required(v, "type", at), at + ".type");
      auto t = types.find(type);
      if (t == types.end())
        Fail(at + ".type", fmt::format("unknown type '{}' (int, float, bool, string, object or component)", type));
      var.type = t->second;
      // Read after the type, because the type decides how the value is parsed. Leaving the member
      // out means no initial value, while writing null is an error.
      if (const Json* value = Member(v, "value", at)) var.initial = Literal(*value, var.type, at + ".value");
      asset.variables.push_back(std::move(var));
    }
  }

  // A value written by the graph itself: only the plain kinds can be spelled in an asset.
  GraphValue Literal(const Json& v, GraphValueType type, const std::string& at) const {
    switch (type) {
      case GraphValueType::Int: {
        Expect(v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX, at,
               "expected a whole number that fits in 32 bits");
        return static_cast<int32_t>(v.get<int64_t>());
      }
      case GraphValueType::Float: {
        Expect(v.is_number() && std::isfinite(v.get<double>()), at, "expected a finite number");
        return static_cast<float>(v.get<double>());
      }
      case GraphValueType::Bool: return Bool(v, at);
      case GraphValueType::String: return String(v, at);
      default: Fail(at, fmt::format("a {} variable cannot be given a value in the asset", ToString(type)));
    }
  }

  void ReadState(const Json& s, const std::string& at, const GraphAsset& asset, GraphState& state) {
    // From here on, errors raised while reading this state carry its name.
    m_State = state.name;
    Keys(s, at, {"name", "bind", "actions", "transitions"});
    if (const Json* bind = Member(s, "bind", at)) {
      state.boundName = String(*bind, at + ".bind");
      if (!m_Enum) Fail(at + ".bind", "the graph names no container to bind states to");
      state.bound = m_Enum->Find(state.boundName);
      // Tests whether the optional holds something, not the number in it, so a member with the
      // value 0 counts as bound.
      if (!state.bound)
        Fail(at + ".bind", fmt::format("'{}' is not a member of {}", state.boundName, asset.container));
    }
    // A state's own actions may wait, hence false for `instant`. ReadTransition passes true.
    if (const Json* actions = Member(s, "actions", at)) state.actions = ReadActions(*actions, at + ".actions", asset, false);
    if (const Json* transitions = Member(s, "transitions", at)) {
      Expect(transitions->is_array(), at + ".transitions", "expected an array of transitions");
      for (size_t i = 0; i < transitions->size(); ++i)
        state.transitions.push_back(ReadTransition((*transitions)[i], fmt::format("{}.transitions[{}]", at, i), asset));
    }
  }

  GraphTransition ReadTransition(const Json& t, const std::string& at, const GraphAsset& asset) const {
    Expect(t.is_object(), at, "a transition must be an object");
    Keys(t, at, {"event", "button", "done", "tap", "to", "actions"});
    GraphTransition out;
    // Counts the trigger members present. With both `event` and `tap` it reaches 2, with none it
    // stays 0, and both cases are refused below, so the trigger set last is the only one.
    int triggers = 0;
    if (const Json* e = Member(t, "event", at)) {
      ++triggers;
      out.trigger = TriggerKind::Event;
      out.name = String(*e, at + ".event");
      if (!m_Events.contains(out.name)) Fail(at + ".event", fmt::format("no event named '{}' is declared", out.name));
    }
    if (const Json* b = Member(t, "button", at)) {
      ++triggers;
      out.trigger = TriggerKind::Button;
      out.name = String(*b, at + ".button");
      if (!m_Buttons.contains(out.name)) Fail(at + ".button", fmt::format("no button named '{}' is declared", out.name));
    }
    if (const Json* d = Member(t, "done", at)) {
      ++triggers;
      // False is an error rather than a way to switch the trigger off, since the member's presence
      // has already been counted.
      Expect(Bool(*d, at + ".done"), at + ".done", "write the trigger as \"done\": true");
      out.trigger = TriggerKind::Done;
    }
    if (const Json* d = Member(t, "tap", at)) {
      ++triggers;
      Expect(Bool(*d, at + ".tap"), at + ".tap", "write the trigger as \"tap\": true");
      out.trigger = TriggerKind::Tap;
    }
    Expect(triggers == 1, at, "a transition needs exactly one of 'event', 'button', 'done' or 'tap'");
    if (const Json* to = Member(t, "to", at)) {
      std::string target = String(*to, at + ".to");
      // All states already have their names from the first pass, so a target may come later in the
      // document or be the state itself.
      out.target = asset.FindState(target);
      if (out.target < 0) Fail(at + ".to", fmt::format("no state named '{}'", target));
    }
    if (const Json* actions = Member(t, "actions", at)) out.actions = ReadActions(*actions, at + ".actions", asset, true);
    // The target is still -1 when `to` is absent. Such a transition stays in its state, so without
    // actions it would do nothing; an empty `actions` array does not satisfy the check.
    if (out.target < 0 && out.actions.empty()) Fail(at, "a transition needs a target state ('to') or actions");
    return out;
  }

  std::vector<GraphAction> ReadActions(const Json& list, const std::string& at, const GraphAsset& asset,
                                       bool instant) const {
    Expect(list.is_array(), at, "expected an array of actions");
    std::vector<GraphAction> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(ReadAction(list[i], fmt::format("{}[{}]", at, i), asset, instant));
    return out;
  }

  // Resolves the action's `variable` member to its declaration. With a type given, the variable
  // must have exactly that type; nullopt accepts every type. The reference points into the asset's
  // variables, which are complete before any state is read.
  const GraphVariable& Variable(const Json& a, const std::string& at, const GraphAsset& asset,
                                std::optional<GraphValueType> type) const {
    std::string name = String(Required(a, "variable", at), at + ".variable");
    const GraphVariable* v = asset.FindVariable(name);
    if (!v) Fail(at + ".variable", fmt::format("no variable named '{}' is declared", name));
    if (type && v->type != *type)
      Fail(at + ".variable", fmt::format("'{}' is a {} variable; {} is needed", name, ToString(v->type), ToString(*type)));
    return *v;
  }

  void Event(const std::string& name, const std::string& at) const {
    if (!m_Events.contains(name)) Fail(at, fmt::format("no event named '{}' is declared", name));
  }

  // The action's name is resolved first, then each case lists the members it accepts, so a member
  // that belongs to another action, such as `seconds` on `show`, is an error. `instant` is true
  // for actions of a transition, which must not wait.
  GraphAction ReadAction(const Json& a, const std::string& at, const GraphAsset& asset, bool instant) const {
    Expect(a.is_object(), at, "an action must be an object");
    std::string kind = String(Required(a, "do", at), at + ".do");
    GraphAction out;
    // A separate flag is needed because `kind` defaults to Quit, so an unknown name would
    // otherwise pass as a quit action.
    bool found = false;
    for (const auto& entry : ActionNames)
      if (kind == entry.name) {
        out.kind = entry.kind;
        found = true;
      }
    if (!found) Fail(at + ".do", fmt::format("unknown action '{}'", kind));
    switch (out.kind) {
      case ActionKind::Show:
      case ActionKind::Hide:
        Keys(a, at, {"do", "variable", "path"});
        // Comparing the two booleans with != is an exclusive or: naming both or neither fails.
        Expect(a.contains("variable") != a.contains("path"), at, "name the object by exactly one of 'variable' or 'path'");
        if (a.contains("variable")) {
          out.variable = Variable(a, at, asset, GraphValueType::Object).name;
        } else {
          out.path = String(a["path"], at + ".path");
          Expect(!out.path.empty(), at + ".path", "a path must not be empty");
        }
        break;
      case ActionKind::WaitSeconds:
      case ActionKind::WaitRealSeconds:
        Keys(a, at, {"do", "seconds"});
        if (instant) Fail(at + ".do", "a transition's actions cannot wait");
        out.number = Number(Required(a, "seconds", at), at + ".seconds");
        break;
      case ActionKind::Raise:
        Keys(a, at, {"do", "event"});
        out.name = String(Required(a, "event", at), at + ".event");
        Event(out.name, at + ".event");
        break;
      case ActionKind::Call:
        Keys(a, at, {"do", "operation"});
        out.name = String(Required(a, "operation", at), at + ".operation");
        if (!m_Registry.FindOperation(out.name))
          Fail(at + ".operation", fmt::format("no operation named '{}' is registered", out.name));
        break;
      case ActionKind::CompareScene:
        Keys(a, at, {"do", "variable", "equal", "otherwise"});
        out.variable = Variable(a, at, asset, GraphValueType::String).name;
        Expect(a.contains("equal") || a.contains("otherwise"), at, "name an event for 'equal', 'otherwise' or both");
        // The assignment yields the stored string, which is then checked against the declared
        // events. An outcome that is not given keeps an empty event name.
        if (a.contains("equal")) Event(out.ifEqual = String(a["equal"], at + ".equal"), at + ".equal");
        if (a.contains("otherwise")) Event(out.ifNot = String(a["otherwise"], at + ".otherwise"), at + ".otherwise");
        break;
      case ActionKind::SetTimeScale:
        Keys(a, at, {"do", "value"});
        out.number = Number(Required(a, "value", at), at + ".value");
        break;
      case ActionKind::PlayTimeline:
        Keys(a, at, {"do", "name", "wait"});
        out.name = String(Required(a, "name", at), at + ".name");
        Expect(!out.name.empty(), at + ".name", "a timeline name must not be empty");
        if (a.contains("wait")) out.wait = Bool(a["wait"], at + ".wait");
        // A timeline may be started from a transition as long as it is not waited for, so leaving
        // `wait` out or writing false passes.
        if (instant && out.wait) Fail(at + ".wait", "a transition's actions cannot wait");
        break;
      case ActionKind::SetVariable: {
        Keys(a, at, {"do", "variable", "value", "ifUndefined"});
        // Any type is accepted at this point; the variable's own type then decides how `value` is
        // read.
        const GraphVariable& v = Variable(a, at, asset, std::nullopt);
        out.variable = v.name;
        out.value = Literal(Required(a, "value", at), v.type, at + ".value");
        if (a.contains("ifUndefined")) out.onlyIfUndefined = Bool(a["ifUndefined"], at + ".ifUndefined");
        break;
      }
      case ActionKind::Quit:
        Keys(a, at, {"do"});
        break;
    }
    return out;
  }

  std::string m_File;
  // Held by reference, so the registry has to outlive the reader. ParseGraph uses the reader as a
  // temporary within one call.
  const GraphRegistry& m_Registry;
  const GraphRegistry::StateEnum* m_Enum = nullptr;
  std::set<std::string, std::less<>> m_Events;
  std::set<std::string, std::less<>> m_Buttons;
  // Empty outside the second pass over the states, which leaves the state out of the message.
  std::string m_State;
};

std::map<std::string, std::string, std::less<>>& Defined() {
  static std::map<std::string, std::string, std::less<>> defined;
  return defined;
}

}  // namespace

// Syntax errors are rethrown as GraphError, so callers handle one error type for bad text and bad
// content. The state and field are empty because no structure is known yet.
GraphAsset ParseGraph(std::string_view text, const std::string& fileLabel, const GraphRegistry& registry) {
  Json doc;
  try {
    doc = ParseJson(text, fileLabel);
  } catch (const DataError& e) {
    throw GraphError(fileLabel, "", "", e.Detail());
  }
  return Reader(fileLabel, registry).Read(doc);
}

GraphAsset LoadGraphFile(const std::filesystem::path& file, const GraphRegistry& registry) {
  std::string text;
  try {
    text = ReadTextFile(file);
  } catch (const DataError& e) {
    throw GraphError(file.string(), "", "", e.Detail());
  }
  return ParseGraph(text, file.string(), registry);
}

// Without a running engine the path is relative to the working directory: "intro" gives
// data/graph/intro.graph.json. The name is not checked here, only in Load.
std::filesystem::path GraphAssets::PathOf(std::string_view name) {
  std::filesystem::path dir = Engine::CurrentOrNull() ? Engine::Current().DataDir() : std::filesystem::path("data");
  return dir / "graph" / (std::string(name) + ".graph.json");
}

// A document defined in memory takes precedence over a file of the same name. Nothing is cached:
// each call parses again and returns its own asset, so later changes to the definition or the
// registry do not alter assets already loaded.
std::shared_ptr<const GraphAsset> GraphAssets::Load(std::string_view name) {
  // Names are single file names: a graph reference cannot reach outside data/graph.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..")
    throw GraphError(std::string(name), "", "", "a graph is named by its file name without folder or ending");
  auto defined = Defined().find(name);
  if (defined != Defined().end())
    return std::make_shared<const GraphAsset>(ParseGraph(defined->second, std::string(name), GraphRegistry::Global()));
  return std::make_shared<const GraphAsset>(LoadGraphFile(PathOf(name), GraphRegistry::Global()));
}

// Replaces an earlier text of the same name. The text is not parsed until Load, so its faults show
// up there.
void GraphAssets::Define(std::string name, std::string jsonText) { Defined()[std::move(name)] = std::move(jsonText); }

void GraphAssets::ClearDefined() { Defined().clear(); }

// Null clears the reference. On failure `out` keeps its old asset, because the assignment happens
// only after Load has returned. A GraphError is reported again through the reader, which adds the
// place in the scene data to the place in the graph.
void FieldCodec<GraphAssetRef>::Read(const ValueReader& v, GraphAssetRef& out, ReadContext&) {
  if (v.IsNull()) {
    out.asset.reset();
    return;
  }
  try {
    out.asset = GraphAssets::Load(v.String());
  } catch (const GraphError& e) {
    v.Fail(e.what());
  }
}

}  // namespace platform
