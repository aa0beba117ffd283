/*
 * Gives a graph value its kind and its text by looking at which alternative the variant holds.
 * Error messages and logs build on both.
 */
#include "platform/graph/GraphValue.h"

#include <fmt/format.h>

namespace platform {

// The cast needs the enumerators in the same order as the variant's alternatives: a float is
// alternative 2, and Float is 2. Adding a kind means changing both lists at the same place.
GraphValueType TypeOf(const GraphValue& value) { return static_cast<GraphValueType>(value.index()); }

const char* ToString(GraphValueType type) {
  switch (type) {
    case GraphValueType::Null: return "null";
    case GraphValueType::Int: return "int";
    case GraphValueType::Float: return "float";
    case GraphValueType::Bool: return "bool";
    case GraphValueType::String: return "string";
    case GraphValueType::Object: return "object";
    case GraphValueType::Component: return "component";
  }
  return "unknown";
}

std::string Describe(const GraphValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return fmt::format("{}", v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::string& v) const { return fmt::format("\"{}\"", v); }
    // The handle is tested before Path() is called, because a destroyed target reads as empty;
    // that prints "object (none)".
    std::string operator()(const Ref<SceneObject>& v) const { return v ? "object " + v->Path() : "object (none)"; }
    std::string operator()(const Ref<Component>& v) const {
      return v ? "component " + v->TypeName() + " on " + v->GetObject().Path() : "component (none)";
    }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace platform
