#include "platform/store/StoredEntries.h"

#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform {

StoredEntries StoredEntries::Read(std::string_view json, const std::string& source) {
  StoredEntries out;
  nlohmann::json list = nlohmann::json::parse(json, nullptr, false);
  if (!list.is_array()) {
    out.problems.push_back(fmt::format("{}: not a list of entries; the store starts empty", source));
    return out;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    auto problem = [&](const std::string& key, const std::string& why) {
      out.problems.push_back(key.empty() ? fmt::format("{}[{}]: {}; left out", source, i, why)
                                         : fmt::format("{}[{}] '{}': {}; left out", source, i, key, why));
    };
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) {
      problem("", "expected a [key, value] pair with a text key");
      continue;
    }
    const std::string& key = entry[0].get_ref<const std::string&>();
    const nlohmann::json& value = entry[1];
    if (!value.is_object() || value.size() != 1) {
      problem(key, "expected a value {\"i\": number} or {\"s\": text}");
    } else if (auto i = value.find("i"); i != value.end()) {
      bool fits = i->is_number_unsigned() ? i->get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                  : i->is_number_integer()  ? i->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                 i->get<int64_t>() <= std::numeric_limits<int32_t>::max()
                                            : false;
      if (fits)
        out.values.SetInt(key, static_cast<int32_t>(i->get<int64_t>()));
      else
        problem(key, "field 'i' is not a 32-bit whole number");
    } else if (auto s = value.find("s"); s != value.end()) {
      if (s->is_string()) out.values.SetString(key, s->get_ref<const std::string&>());
      else problem(key, "field 's' is not text");
    } else {
      problem(key, "expected a value {\"i\": number} or {\"s\": text}");
    }
  }
  return out;
}

}  // namespace platform
