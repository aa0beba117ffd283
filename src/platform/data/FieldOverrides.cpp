#include "platform/data/FieldOverrides.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/data/ComponentRegistry.h"
#include "platform/json/Json.h"

namespace platform {
namespace {

std::map<std::string, Json, std::less<>>& All() {
  static std::map<std::string, Json, std::less<>> overrides;
  return overrides;
}

}  // namespace

void FieldOverrides::Set(std::string_view component, const Json& fields) {
  const ComponentType* kind = ComponentRegistry::Global().Find(component);
  if (!kind) throw std::invalid_argument(fmt::format("override of '{}': no such component kind", component));
  if (!fields.is_object()) throw std::invalid_argument(fmt::format("override of '{}': expected an object of fields", component));
  for (const auto& item : fields.items()) {
    const std::string& name = item.key();
    bool known = std::any_of(kind->fields->begin(), kind->fields->end(), [&](const FieldInfo& f) { return f.name == name; });
    if (!known) throw std::invalid_argument(fmt::format("override of '{}.{}': no such field", component, name));
  }
  Json& held = All()[std::string(component)];
  if (!held.is_object()) held = Json::object();
  held.update(fields);
}

void FieldOverrides::Clear() { All().clear(); }

const Json* FieldOverrides::For(std::string_view component) {
  auto it = All().find(component);
  return it == All().end() ? nullptr : &it->second;
}

}  // namespace platform
