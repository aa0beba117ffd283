#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

/// Read access to one JSON value of a data file, with typed getters that fail with a
/// FieldError naming where inside the field the wrong value sits.
class ValueReader {
 public:
  explicit ValueReader(const nlohmann::json& value, std::string where = {});

  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;
  /// "null", "boolean", "number", "string", "array" or "object".
  const char* KindName() const;

  bool Bool() const;
  double Number() const;
  /// A whole number that fits in [min, max].
  int64_t Integer(int64_t min = INT32_MIN, int64_t max = INT32_MAX) const;
  std::string String() const;

  size_t Size() const;  // of an array
  ValueReader At(size_t index) const;
  bool Has(std::string_view key) const;
  ValueReader Member(std::string_view key) const;  // of an object
  std::vector<std::string> Keys() const;

  [[noreturn]] void Fail(const std::string& detail) const;
  const std::string& Where() const { return m_Where; }
  const nlohmann::json& Json() const { return *m_Value; }

 private:
  void Expect(bool ok, const char* wanted) const;

  const nlohmann::json* m_Value;
  std::string m_Where;
};

}  // namespace platform
