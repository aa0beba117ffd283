#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

/// The kinds of value a graph variable holds.
enum class GraphValueType : int32_t { Null = 0, Int, Float, Bool, String, Object, Component };

/// A graph variable's value. Objects and components are weak handles: a destroyed target
/// reads as empty, never as a dangling pointer.
using GraphValue = std::variant<std::monostate, int32_t, float, bool, std::string, Ref<SceneObject>, Ref<Component>>;

GraphValueType TypeOf(const GraphValue& value);
/// "null", "int", "float", "bool", "string", "object" or "component".
const char* ToString(GraphValueType type);
/// A short text of the value for logs and DOT labels.
std::string Describe(const GraphValue& value);

}  // namespace platform
