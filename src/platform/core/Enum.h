#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

/// Specialise with `static constexpr std::pair<E, const char*> Values[] = {...};` to give an
/// enumeration its member names, for ToString and for reading enums from data by name.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::Values; };

/// The member's name, or the number when it names no member.
template <NamedEnum E>
std::string EnumToString(E value) {
  for (const auto& [v, name] : EnumNames<E>::Values)
    if (v == value) return name;
  return std::to_string(static_cast<long long>(value));
}

template <NamedEnum E>
std::optional<E> EnumFromString(std::string_view name) {
  for (const auto& [v, n] : EnumNames<E>::Values)
    if (name == n) return v;
  return std::nullopt;
}

}  // namespace platform
