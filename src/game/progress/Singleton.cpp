/*
 * Demangles a type's name for messages and object names, frees the malloc'd buffer, and falls back
 * to type.name() on failure.
 */
#include "game/progress/Singleton.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace game {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : type.name();
}

}  // namespace game
