/*
 * Holds what graphs may refer to by name: operations, state enumerations and a timeline player.
 * Lookups return pointers into the registry's own maps, null for unknown names, so a pointer must
 * not be used after Clear.
 */
#include "platform/graph/GraphRegistry.h"

namespace platform {

std::optional<int32_t> GraphRegistry::StateEnum::Find(std::string_view member) const {
  for (const auto& [name, value] : members)
    if (name == member) return value;
  return std::nullopt;
}

GraphRegistry& GraphRegistry::Global() {
  static GraphRegistry registry;
  return registry;
}

void GraphRegistry::AddOperation(std::string name, Operation operation) {
  // Marked before the name is moved into the operations map.
  m_StandIn[name] = false;
  m_Operations.insert_or_assign(std::move(name), std::move(operation));
}

void GraphRegistry::DeclareOperation(std::string name, Operation standIn) {
  if (m_Operations.try_emplace(name, std::move(standIn)).second) m_StandIn[std::move(name)] = true;
}

bool GraphRegistry::IsStandIn(std::string_view name) const {
  auto it = m_StandIn.find(name);
  return it != m_StandIn.end() && it->second;
}

const GraphRegistry::Operation* GraphRegistry::FindOperation(std::string_view name) const {
  auto it = m_Operations.find(name);
  return it == m_Operations.end() ? nullptr : &it->second;
}

std::vector<std::string> GraphRegistry::OperationNames() const {
  std::vector<std::string> out;
  for (const auto& [name, op] : m_Operations) out.push_back(name);
  return out;
}

const GraphRegistry::StateEnum* GraphRegistry::FindStateEnum(std::string_view name) const {
  auto it = m_Enums.find(name);
  return it == m_Enums.end() ? nullptr : &it->second;
}

void GraphRegistry::Clear() {
  m_Operations.clear();
  m_StandIn.clear();
  m_Enums.clear();
  m_Timelines = nullptr;
}

}  // namespace platform
