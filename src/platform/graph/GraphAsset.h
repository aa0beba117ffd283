#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Fields.h"
#include "platform/graph/GraphValue.h"

namespace platform {

class GraphRegistry;

/// A graph asset that does not load: names the file, the state (when inside one) and the
/// field inside the asset ("states[2].transitions[0].to").
class GraphError : public std::runtime_error {
 public:
  GraphError(std::string file, std::string state, std::string field, std::string detail);
  const std::string& File() const { return m_File; }
  const std::string& State() const { return m_State; }
  const std::string& Field() const { return m_Field; }
  const std::string& Detail() const { return m_Detail; }

 private:
  std::string m_File, m_State, m_Field, m_Detail;
};

enum class VariableScope : int32_t { Object = 0, Application = 1, Scene = 2 };
const char* ToString(VariableScope scope);

/// A variable the graph reads or writes, with the scope it lives in and its kind.
struct GraphVariable {
  std::string name;
  VariableScope scope = VariableScope::Object;
  GraphValueType type = GraphValueType::Int;
  /// Written when the machine starts, unless the variable is already defined.
  std::optional<GraphValue> initial;
};

enum class ActionKind : int32_t {
  Show,            // activate a scene object
  Hide,            // deactivate it
  WaitSeconds,     // game seconds: stands still while the time scale is 0
  WaitRealSeconds, // real seconds
  Raise,           // a custom event on the machine's own object
  Call,            // a registered operation
  CompareScene,    // the active scene's name against a string variable; raises one of two events
  SetTimeScale,
  PlayTimeline,    // through the registry's timeline player
  SetVariable,
  Quit,
};
const char* ToString(ActionKind kind);

struct GraphAction {
  ActionKind kind = ActionKind::Quit;
  std::string variable;  // a declared variable (Show, Hide, CompareScene, SetVariable)
  std::string path;      // object path (Show, Hide) when no variable is named
  std::string name;      // event (Raise), operation (Call), timeline (PlayTimeline)
  std::string ifEqual, ifNot;  // events of CompareScene
  double number = 0;     // seconds, time scale
  GraphValue value;      // SetVariable
  bool onlyIfUndefined = false;  // SetVariable
  bool wait = false;     // PlayTimeline: wait until it ends
};

enum class TriggerKind : int32_t { Event = 0, Done = 1, Button = 2, Tap = 3 };
const char* ToString(TriggerKind kind);

/// Fires on its trigger while its state is current: runs its (instant) actions, then moves to
/// `target`, or stays in the state when it has none.
struct GraphTransition {
  TriggerKind trigger = TriggerKind::Event;
  std::string name;  // event or button
  int32_t target = -1;
  std::vector<GraphAction> actions;
};

struct GraphState {
  std::string name;
  std::optional<int32_t> bound;  // the container's state value
  std::string boundName;
  std::vector<GraphAction> actions;
  std::vector<GraphTransition> transitions;
};

/// A state graph, checked against the registry when it was loaded: every state, event,
/// variable, action and operation it names exists.
struct GraphAsset {
  std::string file;
  std::string container;  // the registered state enumeration that `bind` names
  std::vector<std::string> events;
  std::vector<std::string> buttons;
  std::vector<GraphVariable> variables;
  std::vector<GraphState> states;
  int32_t start = 0;

  int32_t FindState(std::string_view name) const;
  const GraphVariable* FindVariable(std::string_view name) const;
};

/// Parses and checks a graph document; throws GraphError naming the place of the first fault.
GraphAsset ParseGraph(std::string_view text, const std::string& fileLabel, const GraphRegistry& registry);
GraphAsset LoadGraphFile(const std::filesystem::path& file, const GraphRegistry& registry);

/// Graph assets by name: data/graph/NAME.graph.json under the engine's data folder, or a
/// document defined in memory (tests, tools).
class GraphAssets {
 public:
  /// Loads and checks against the global registry; throws GraphError.
  static std::shared_ptr<const GraphAsset> Load(std::string_view name);
  static std::filesystem::path PathOf(std::string_view name);
  static void Define(std::string name, std::string jsonText);
  static void ClearDefined();
};

/// A scene field naming a graph asset; the scene does not load when the graph does not.
struct GraphAssetRef {
  std::shared_ptr<const GraphAsset> asset;
  explicit operator bool() const { return static_cast<bool>(asset); }
};

template <>
struct FieldCodec<GraphAssetRef> {
  static void Read(const ValueReader& v, GraphAssetRef& out, ReadContext& ctx);
};

}  // namespace platform
