#pragma once
// Private to the level importer: typed reads of Tiled JSON members that fail with one
// DataError naming the file, the object being read (and its Tiled name) and the member.
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/data/DataError.h"
#include "platform/json/Json.h"

namespace game {

class TiledReader {
 public:
  static constexpr double MaxCoordinate = 1e7;  // px; keeps cells well inside int range

  explicit TiledReader(const std::string& file) : m_File(file) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& detail) const {
    throw platform::DataError({m_File, m_Place, {}, field, m_PlaceName}, detail);
  }

  const platform::Json& Member(const platform::Json& o, const char* key) const {
    auto it = o.find(key);
    if (it == o.end()) Fail(key, "missing");
    return *it;
  }
  std::string Text(const platform::Json& o, const char* key, bool required) const {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fail(key, "missing");
      return {};
    }
    if (!it->is_string()) Fail(key, fmt::format("expected a string, got {}", KindOf(*it)));
    return it->get<std::string>();
  }
  bool Bool(const platform::Json& o, const char* key) const {
    const platform::Json& v = Member(o, key);
    if (!v.is_boolean()) Fail(key, fmt::format("expected true or false, got {}", KindOf(v)));
    return v.get<bool>();
  }
  /// A finite number within MaxCoordinate; `fallback` when the member is absent.
  double Number(const platform::Json& o, const char* key, double fallback) const {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) Fail(key, fmt::format("expected a number, got {}", KindOf(*it)));
    double d = it->get<double>();
    if (!std::isfinite(d) || std::abs(d) > MaxCoordinate) Fail(key, "number out of range");
    return d;
  }
  int Int(const platform::Json& o, const char* key, int min, int max) const {
    const platform::Json& v = Member(o, key);
    if (!v.is_number()) Fail(key, fmt::format("expected a whole number, got {}", KindOf(v)));
    double d = v.get<double>();
    if (!IsWhole(d) || d < min || d > max) Fail(key, fmt::format("expected a whole number from {} to {}", min, max));
    return static_cast<int>(d);
  }

  static bool IsWhole(double v) { return std::isfinite(v) && std::floor(v) == v; }
  static const char* KindOf(const platform::Json& v) {
    switch (v.type()) {
      case platform::Json::value_t::null: return "null";
      case platform::Json::value_t::boolean: return "a boolean";
      case platform::Json::value_t::string: return "a string";
      case platform::Json::value_t::array: return "an array";
      case platform::Json::value_t::object: return "an object";
      case platform::Json::value_t::discarded: return "nothing";
      default: return "a number";
    }
  }

 protected:
  const std::string& m_File;
  std::string m_Place;  // what is being read: "(map)", "layer 'name'", "#id"
  std::string m_PlaceName;  // the object's Tiled name, when it has one
};

}  // namespace game
