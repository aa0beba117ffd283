/*
 * Keeps the values of one scope in a map ordered by name, and turns a failed read into a
 * VariableError that names the variable.
 */
#include "platform/graph/VariableDeclarations.h"

#include <fmt/format.h>

namespace platform {

void VariableDeclarations::Set(std::string name, GraphValue value) {
  auto it = m_Values.find(name);
  if (it == m_Values.end()) m_Values.emplace(std::move(name), std::move(value));
  else it->second = std::move(value);
}

bool VariableDeclarations::IsDefined(std::string_view name) const { return m_Values.find(name) != m_Values.end(); }

const GraphValue& VariableDeclarations::Get(std::string_view name) const {
  auto it = m_Values.find(name);
  if (it == m_Values.end()) throw VariableError(fmt::format("variable '{}' is not defined", name));
  // The reference stays valid until Clear, as other insertions do not move map entries; setting
  // the same name changes the value behind it.
  return it->second;
}

std::vector<std::string> VariableDeclarations::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, value] : m_Values) out.push_back(name);
  return out;
}

void VariableDeclarations::ThrowWrongType(std::string_view name, const GraphValue& v, GraphValueType wanted) {
  // Reads like: variable 'lives' holds int (3), not string.
  throw VariableError(fmt::format("variable '{}' holds {} ({}), not {}", name, ToString(TypeOf(v)), Describe(v),
                                  ToString(wanted)));
}

}  // namespace platform
