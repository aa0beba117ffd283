#include "platform/json/Json.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/data/DataError.h"

namespace platform {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Records from peers hold values only; a reference to an object is a wrong value.
class NoObjects final : public ReadContext {
 public:
  SceneObject* FindObject(std::string_view) override { return nullptr; }
  void Defer(std::function<void()>) override { throw FieldError({}, "object references are not allowed here"); }
  bool TemplateExists(std::string_view) override { return false; }
};

}  // namespace

Json ParseJson(std::string_view text, const std::string& source) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw DataError({source, {}, {}, {}}, fmt::format("malformed JSON at byte {}", e.byte));
  } catch (const Json::exception&) {
    throw DataError({source, {}, {}, {}}, "malformed JSON: a number out of range");
  }
}

const Json* FindMemberIgnoreCase(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  if (auto exact = object.find(key); exact != object.end()) return &*exact;
  for (auto it = object.begin(); it != object.end(); ++it)
    if (EqualsIgnoreCase(it.key(), key)) return &*it;
  return nullptr;
}

namespace detail {

void ReadRecordFields(const Json& value, void* owner, const std::vector<FieldInfo>& fields, const std::string& source) {
  if (!value.is_object()) throw DataError({source, {}, {}, {}}, "expected an object");
  NoObjects context;
  for (const auto& field : fields) {
    const Json* member = FindMemberIgnoreCase(value, field.name);
    if (!member) continue;
    try {
      field.read(owner, ValueReader(*member, field.name), context);
    } catch (const FieldError& e) {
      throw DataError({source, {}, {}, e.Path().empty() ? field.name : e.Path()}, e.Detail());
    }
  }
}

}  // namespace detail

}  // namespace platform
