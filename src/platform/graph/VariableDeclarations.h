#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph/GraphValue.h"

namespace platform {

/// Raised when a graph variable is read that is not defined, or holds another kind of value.
class VariableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One scope of graph variables: a map from name to value. A name is defined once it has
/// been set, even to an empty value.
class VariableDeclarations {
 public:
  void Set(std::string name, GraphValue value);
  bool IsDefined(std::string_view name) const;
  /// Throws VariableError when the name is not defined.
  const GraphValue& Get(std::string_view name) const;
  /// The value as T; throws VariableError when undefined or of another kind.
  template <class T>
  const T& Get(std::string_view name) const {
    const GraphValue& v = Get(name);
    if (const T* t = std::get_if<T>(&v)) return *t;
    ThrowWrongType(name, v, static_cast<GraphValueType>(GraphValue(std::in_place_type<T>).index()));
  }
  void Clear() { m_Values.clear(); }
  std::vector<std::string> Names() const;
  size_t Size() const { return m_Values.size(); }

 private:
  [[noreturn]] static void ThrowWrongType(std::string_view name, const GraphValue& v, GraphValueType wanted);

  std::map<std::string, GraphValue, std::less<>> m_Values;
};

}  // namespace platform
