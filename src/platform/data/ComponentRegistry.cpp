/*
 * Keeps component kinds in two maps, one by name and one from C++ type to name, so a lookup by
 * type goes through the name.
 */
#include "platform/data/ComponentRegistry.h"

#include <stdexcept>

namespace platform {

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Insert(ComponentType type) {
  auto found = m_ByName.find(type.name);
  if (found != m_ByName.end()) {
    if (found->second.type == type.type) return;  // registering twice is harmless
    throw std::logic_error("two component kinds named " + type.name);
  }
  // A type registered under a second name keeps its first one here, so FindByType returns the
  // first kind.
  m_NameOf.emplace(type.type, type.name);
  // The key needs its own copy because type is moved into the value.
  std::string name = type.name;
  m_ByName.emplace(std::move(name), std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = m_ByName.find(name);
  return it == m_ByName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::FindByType(std::type_index type) const {
  auto it = m_NameOf.find(type);
  return it == m_NameOf.end() ? nullptr : Find(it->second);
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : m_ByName) names.push_back(name);
  return names;
}

}  // namespace platform
