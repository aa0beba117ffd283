#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace platform {

/// A component kind that data files can name.
struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  const std::vector<FieldInfo>* fields;
};

/// Component kinds by type name. Each game module registers its kinds in a function of its
/// own; the app calls them all, tests call what they use.
class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  template <class T>
  void Add(std::string name) {
    static const std::vector<FieldInfo> none;
    const std::vector<FieldInfo>* fields = &none;
    if constexpr (Described<T>) fields = &FieldsOf<T>();
    Insert(ComponentType{std::move(name), std::type_index(typeid(T)), [] { return MakeComponent<T>(); }, fields});
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* FindByType(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  void Insert(ComponentType type);

  std::map<std::string, ComponentType, std::less<>> m_ByName;
  std::map<std::type_index, std::string> m_NameOf;
};

}  // namespace platform
