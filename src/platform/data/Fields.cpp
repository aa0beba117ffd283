/*
 * Turns JSON values into typed fields and reports a misfit as a FieldError with the path inside
 * the value. ReadDeclaredFields walks an object's keys and hands each member to its field's
 * reader, which comes back through ReadValue to ReadScalar for plain types, vectors and colours.
 * References take a second step: ReadObjectPath queues the lookup, and the context runs it later.
 */
#include "platform/data/Fields.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace platform {
namespace {

// Converting a double beyond float's range is undefined, so the magnitude is checked first: 1e39
// fails here.
float ToFloat(const ValueReader& v) {
  double d = v.Number();
  if (std::abs(d) > 3.4e38) v.Fail("number out of float range");
  return static_cast<float>(d);
}

// Vectors are [x, y(, z)] arrays or {"x":…, "y":…} objects.
template <class F>
void ReadComponents(const ValueReader& v, size_t minCount, size_t maxCount, const char* names, F set) {
  // Only the array form has a minimum count. In the object form a member left out keeps what the
  // target already holds, which is why callers preset z or alpha.
  if (v.IsArray()) {
    size_t n = v.Size();
    if (n < minCount || n > maxCount) v.Fail(fmt::format("expected {} to {} numbers, got {}", minCount, maxCount, n));
    for (size_t i = 0; i < n; ++i) set(i, v.At(i));
    return;
  }
  if (!v.IsObject()) v.Fail(fmt::format("expected an array of numbers or an object, got {}", v.KindName()));
  std::string_view all(names);
  for (const auto& key : v.Keys()) {
    // The letter's position in names is the index given to set: with "rgba", key "b" gives 2.
    // Empty and longer keys become npos and fail.
    size_t i = key.size() == 1 ? all.find(key[0]) : std::string_view::npos;
    if (i == std::string_view::npos || i >= maxCount) v.Fail(fmt::format("unknown member '{}'", key));
    set(i, v.Member(key));
  }
}

}  // namespace

void ReadScalar(const ValueReader& v, bool& out) { out = v.Bool(); }
void ReadScalar(const ValueReader& v, int32_t& out) { out = static_cast<int32_t>(v.Integer()); }
void ReadScalar(const ValueReader& v, int64_t& out) { out = v.Integer(INT64_MIN, INT64_MAX); }
void ReadScalar(const ValueReader& v, uint32_t& out) { out = static_cast<uint32_t>(v.Integer(0, UINT32_MAX)); }
void ReadScalar(const ValueReader& v, float& out) { out = ToFloat(v); }
void ReadScalar(const ValueReader& v, double& out) { out = v.Number(); }
void ReadScalar(const ValueReader& v, std::string& out) { out = v.String(); }

void ReadScalar(const ValueReader& v, Vector2& out) {
  ReadComponents(v, 2, 2, "xy", [&](size_t i, const ValueReader& c) { (i == 0 ? out.x : out.y) = ToFloat(c); });
}

void ReadScalar(const ValueReader& v, Vector3& out) {
  out.z = 0;
  ReadComponents(v, 2, 3, "xyz", [&](size_t i, const ValueReader& c) {
    float f = ToFloat(c);
    (i == 0 ? out.x : i == 1 ? out.y : out.z) = f;
  });
}

void ReadScalar(const ValueReader& v, Vector3Int& out) {
  out.z = 0;
  ReadComponents(v, 2, 3, "xyz", [&](size_t i, const ValueReader& c) {
    auto n = static_cast<int32_t>(c.Integer());
    (i == 0 ? out.x : i == 1 ? out.y : out.z) = n;
  });
}

void ReadScalar(const ValueReader& v, Color& out) {
  if (v.IsString()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = v.String();
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) v.Fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 for want of a fourth
    // pair.
    auto channel = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
    return;
  }
  out.a = 1;
  ReadComponents(v, 3, 4, "rgba", [&](size_t i, const ValueReader& c) {
    float f = ToFloat(c);
    if (f < 0 || f > 1) c.Fail("colour channels are in [0, 1]");
    (i == 0 ? out.r : i == 1 ? out.g : i == 2 ? out.b : out.a) = f;
  });
}

void ReadObjectPath(const ValueReader& v, ReadContext& ctx, std::function<void(SceneObject*)> set) {
  if (v.IsNull()) {
    set(nullptr);
    return;
  }
  std::string path = v.String();
  std::string where = v.Where();
  // Path and position are captured as strings, so the fixup doesn't need the reader. It does hold
  // ctx by reference and writes through set, so the context and the target field must stay in
  // place until it has run.
  ctx.Defer([&ctx, path, where, set = std::move(set)] {
    SceneObject* object = ctx.FindObject(path);
    if (!object) throw FieldError(where, "no object at path '" + path + "'");
    set(object);
  });
}

void ReadDeclaredFields(const ValueReader& v, void* owner, const std::vector<FieldInfo>& fields, ReadContext& ctx,
                        const std::vector<std::string>& reserved) {
  if (!v.IsObject()) v.Fail(fmt::format("expected an object, got {}", v.KindName()));
  // Fields are read in the JSON object's key order, not the declared one, and a declared field
  // without a key keeps its value.
  for (const auto& key : v.Keys()) {
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    auto field = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
    if (field == fields.end()) throw FieldError(v.Where().empty() ? key : v.Where() + "." + key, "unknown field");
    field->read(owner, v.Member(key), ctx);
  }
}

}  // namespace platform
