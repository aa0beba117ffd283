/*
 * Gives checked, typed access to a JSON value while tracking its path for error messages. A reader
 * only points at the value, so the document must outlive it and the readers made from it. At and
 * Member return readers with a longer path, and every check ends in Fail, which throws a
 * FieldError with that path.
 */
#include "platform/data/Value.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/data/DataError.h"

namespace platform {

ValueReader::ValueReader(const nlohmann::json& value, std::string where) : m_Value(&value), m_Where(std::move(where)) {}

bool ValueReader::IsNull() const { return m_Value->is_null(); }
bool ValueReader::IsBool() const { return m_Value->is_boolean(); }
bool ValueReader::IsNumber() const { return m_Value->is_number(); }
bool ValueReader::IsString() const { return m_Value->is_string(); }
bool ValueReader::IsArray() const { return m_Value->is_array(); }
bool ValueReader::IsObject() const { return m_Value->is_object(); }

const char* ValueReader::KindName() const {
  switch (m_Value->type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    case nlohmann::json::value_t::binary: return "binary";
    // The JSON library stores signed, unsigned and floating numbers as separate kinds; they share
    // this name.
    default: return "number";
  }
}

void ValueReader::Fail(const std::string& detail) const { throw FieldError(m_Where, detail); }

// Runs before each get, whose own type error would not be a FieldError and so would miss the
// loader's handlers.
void ValueReader::Expect(bool ok, const char* wanted) const {
  if (!ok) Fail(fmt::format("expected {}, got {}", wanted, KindName()));
}

bool ValueReader::Bool() const {
  Expect(IsBool(), "a boolean");
  return m_Value->get<bool>();
}

double ValueReader::Number() const {
  Expect(IsNumber(), "a number");
  double d = m_Value->get<double>();
  if (!std::isfinite(d)) Fail("expected a finite number");
  return d;
}

int64_t ValueReader::Integer(int64_t min, int64_t max) const {
  Expect(IsNumber(), "a whole number");
  double d = m_Value->get<double>();
  // 3.0 is accepted as 3, while 3.5 fails. Infinity equals its own floor, so it needs the separate
  // test.
  if (m_Value->is_number_float() && (d != std::floor(d) || !std::isfinite(d)))
    Fail(fmt::format("expected a whole number, got {}", d));
  int64_t v;
  // Unsigned comes first because is_number_integer is also true for unsigned values.
  if (m_Value->is_number_unsigned()) {
    uint64_t u = m_Value->get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) Fail("number out of range");
    v = static_cast<int64_t>(u);
  } else if (m_Value->is_number_integer()) {
    v = m_Value->get<int64_t>();
  } else {
    // The limits lie just inside the int64_t range, about 9.223e18, since casting a double beyond
    // it is undefined.
    if (d < -9.2e18 || d > 9.2e18) Fail("number out of range");
    v = static_cast<int64_t>(d);
  }
  if (v < min || v > max) Fail(fmt::format("{} is outside [{}, {}]", v, min, max));
  return v;
}

std::string ValueReader::String() const {
  Expect(IsString(), "a string");
  return m_Value->get<std::string>();
}

size_t ValueReader::Size() const {
  Expect(IsArray(), "an array");
  return m_Value->size();
}

ValueReader ValueReader::At(size_t index) const {
  Expect(IsArray(), "an array");
  if (index >= m_Value->size()) Fail(fmt::format("index {} out of range", index));
  // Paths grow step by step: Member("size") and then At(1) give "size[1]".
  return ValueReader((*m_Value)[index], fmt::format("{}[{}]", m_Where, index));
}

// Returns false for a value that isn't an object, where Member would fail.
bool ValueReader::Has(std::string_view key) const {
  return IsObject() && m_Value->find(key) != m_Value->end();
}

ValueReader ValueReader::Member(std::string_view key) const {
  Expect(IsObject(), "an object");
  auto it = m_Value->find(key);
  if (it == m_Value->end()) Fail(fmt::format("missing member '{}'", key));
  return ValueReader(*it, m_Where.empty() ? std::string(key) : fmt::format("{}.{}", m_Where, key));
}

std::vector<std::string> ValueReader::Keys() const {
  Expect(IsObject(), "an object");
  std::vector<std::string> keys;
  for (auto it = m_Value->begin(); it != m_Value->end(); ++it) keys.push_back(it.key());
  return keys;
}

}  // namespace platform
