#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/Fields.h"
#include "platform/json/JsonFwd.h"

namespace platform {

// Json: the value type game code reads and writes records with (collector requests and
// answers). Include this header only where JSON is handled: it is heavy to compile.

/// Parses text; malformed text raises DataError naming the source, the line and the column.
Json ParseJson(std::string_view text, const std::string& source);
/// Far above any real data file of the game (scenes, graph, templates, catalogue); levels
/// allow more.
inline constexpr size_t MaxDataFileBytes = 16u << 20;
inline constexpr size_t MaxLevelFileBytes = 64u << 20;
/// The whole file as text; a missing or unreadable file, one that is not a regular file (a
/// FIFO would block, a device never end) or one larger than `maxBytes` raises DataError
/// naming it (and the limit).
std::string ReadTextFile(const std::filesystem::path& file, size_t maxBytes = MaxDataFileBytes);

/// The member whose name matches key ignoring ASCII case (an exact match first), or nullptr.
const Json* FindMemberIgnoreCase(const Json& object, std::string_view key);

/// Reads a record type with a Describe(Fields<T>&) from a JSON object. Member names match
/// ignoring case; unknown members are skipped (peers may add fields); a wrong value type
/// raises DataError naming the source and the field.
template <Described T>
T ReadRecord(const Json& value, const std::string& source);

namespace detail {
void ReadRecordFields(const Json& value, void* owner, const std::vector<FieldInfo>& fields, const std::string& source);
}

template <Described T>
T ReadRecord(const Json& value, const std::string& source) {
  T record{};
  detail::ReadRecordFields(value, &record, FieldsOf<T>(), source);
  return record;
}

}  // namespace platform
