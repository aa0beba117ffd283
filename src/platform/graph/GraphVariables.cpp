/*
 * Fills variable scopes from scene data and finds the scope that a caller asks for. Entries are
 * read into a component's list first, then copied into its declarations once, on Awake or on first
 * use. Object and scene scopes live on components, while the application scope is one static
 * shared by the process.
 */
#include "platform/graph/GraphVariables.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace platform {

void VariableEntry::Describe(Fields<VariableEntry>& f) {
  f.Add("name", &VariableEntry::name);
  f.Add("value", &VariableEntry::value);
}

void FieldCodec<GraphValue>::Read(const ValueReader& v, GraphValue& out, ReadContext& ctx) {
  if (v.IsNull()) {
    out = std::monostate{};
  } else if (v.IsBool()) {
    out = v.Bool();
  } else if (v.IsNumber()) {
    // Whole numbers that fit become int, the rest float: 3.0 is read as int 3, 3.5 as a float, and
    // 3000000000 as a float because it exceeds INT32_MAX.
    double d = v.Number();
    if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) out = static_cast<int32_t>(d);
    else out = static_cast<float>(d);
  } else if (v.IsString()) {
    out = v.String();
  } else if (v.IsObject()) {
    for (const std::string& key : v.Keys())
      if (key != "object") v.Fail("unknown member '" + key + "' (a value object has only 'object')");
    out = Ref<SceneObject>();
    // The callback writes through this address, so the value must still be there when it runs.
    GraphValue* slot = &out;
    ReadObjectPath(v.Member("object"), ctx, [slot](SceneObject* object) { *slot = Ref<SceneObject>(object); });
  } else {
    v.Fail(std::string("expected a number, boolean, string or {\"object\": path}, got ") + v.KindName());
  }
}

VariableDeclarations& VariableScopeComponent::Declarations() {
  // The copy happens once, so later changes to the list do not reach the scope. Of two entries
  // with one name, the last wins.
  if (!m_Published) {
    m_Published = true;
    for (const VariableEntry& e : values) m_Declarations.Set(e.name, e.value);
  }
  return m_Declarations;
}

void VariableScopeComponent::Awake() { Declarations(); }

VariableDeclarations& GraphVariables::Object(SceneObject& object) {
  if (auto* v = object.GetComponent<Variables>()) return v->Declarations();
  return object.AddComponent<Variables>().Declarations();
}

VariableDeclarations& GraphVariables::Application() {
  static VariableDeclarations application;
  return application;
}

void GraphVariables::ResetApplication() { Application().Clear(); }

VariableDeclarations& GraphVariables::ActiveScene() {
  Engine& engine = Engine::Current();
  Scene& scene = engine.ActiveScene();
  for (SceneObject* root : engine.RootObjects(scene))
    if (auto* v = root->GetComponentInChildren<SceneVariables>(true)) return v->Declarations();
  auto& object = SceneObject::Create("[Generated] SceneVariables");
  return object.AddComponent<SceneVariables>().Declarations();
}

}  // namespace platform
