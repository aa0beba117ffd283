#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/graph/GraphValue.h"
#include "platform/graph/VariableDeclarations.h"

namespace platform {

class Scene;

/// A variable set in scene data: `{"name": "HUD", "value": {"object": "UI/HUD"}}`. Values are
/// numbers, booleans, strings, or {"object": path} for a scene object of the same file.
struct VariableEntry {
  std::string name;
  GraphValue value;
  static void Describe(Fields<VariableEntry>& f);
};

template <>
struct FieldCodec<GraphValue> {
  static void Read(const ValueReader& v, GraphValue& out, ReadContext& ctx);
};

/// A scope of variables held by a component, filled from the `values` of its scene data.
class VariableScopeComponent : public Component {
 public:
  std::vector<VariableEntry> values;

  /// The scope, with the entries of `values` in it from Awake or the first use on.
  VariableDeclarations& Declarations();
  void Awake() override;

 private:
  VariableDeclarations m_Declarations;
  bool m_Published = false;
};

/// The object variables of the scene object it sits on.
class Variables : public VariableScopeComponent {
 public:
  static void Describe(Fields<Variables>& f) { f.Add("values", &VariableScopeComponent::values); }
};

/// The variables of the scene it sits in (panels, buttons of the scene's interface).
class SceneVariables : public VariableScopeComponent {
 public:
  static void Describe(Fields<SceneVariables>& f) { f.Add("values", &VariableScopeComponent::values); }
};

/// The three variable scopes of the graph runtime.
class GraphVariables {
 public:
  /// The object's variables; a Variables component is added when it has none.
  static VariableDeclarations& Object(SceneObject& object);
  /// The application's variables: they outlive scene loads, for the life of the process or
  /// until ResetApplication.
  static VariableDeclarations& Application();
  /// The active scene's variables; a "[Generated] SceneVariables" object is made when the
  /// scene has none.
  static VariableDeclarations& ActiveScene();
  /// A fresh application scope, for a new engine (tests, tools).
  static void ResetApplication();
};

}  // namespace platform
