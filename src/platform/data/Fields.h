#pragma once
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector.h"
#include "platform/data/DataError.h"
#include "platform/data/Value.h"

namespace platform {

/// What a field reader may need beyond the value: references to other objects of the same
/// file are resolved after every object of the file exists.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  /// The object at a '/'-separated path from the top of the file being read, or nullptr.
  virtual SceneObject* FindObject(std::string_view path) = 0;
  /// Runs fixup once every object of the file exists; a FieldError it throws is placed
  /// at the field being read now.
  virtual void Defer(std::function<void()> fixup) = 0;
  /// Checks that a template of that name exists (cycles and errors show when it is built).
  virtual bool TemplateExists(std::string_view name) = 0;
};

/// Specialise to teach the loader a new value type: `static void Read(const ValueReader&, T&, ReadContext&)`.
template <class T>
struct FieldCodec;

/// One declared field of a component or record type.
struct FieldInfo {
  std::string name;
  std::function<void(void* owner, const ValueReader&, ReadContext&)> read;
};

template <class T>
void ReadValue(const ValueReader& v, T& out, ReadContext& ctx);

/// The field list of a type, declared once in its static Describe(Fields<T>&).
template <class T>
class Fields {
 public:
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  Fields& Add(std::string name, M C::*member) {
    m_List.push_back({std::move(name), [member](void* owner, const ValueReader& v, ReadContext& ctx) {
                        ReadValue(v, static_cast<T*>(owner)->*member, ctx);
                      }});
    return *this;
  }
  const std::vector<FieldInfo>& List() const { return m_List; }

 private:
  std::vector<FieldInfo> m_List;
};

template <class T>
concept Described = requires(Fields<T>& f) { T::Describe(f); };

template <Described T>
const std::vector<FieldInfo>& FieldsOf() {
  static const std::vector<FieldInfo> list = [] {
    Fields<T> f;
    T::Describe(f);
    return f.List();
  }();
  return list;
}

/// Reads a JSON object member by member into the declared fields; an unknown member fails.
void ReadDeclaredFields(const ValueReader& v, void* owner, const std::vector<FieldInfo>& fields, ReadContext& ctx,
                        const std::vector<std::string>& reserved = {});

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

void ReadScalar(const ValueReader& v, bool& out);
void ReadScalar(const ValueReader& v, int32_t& out);
void ReadScalar(const ValueReader& v, int64_t& out);
void ReadScalar(const ValueReader& v, uint32_t& out);
void ReadScalar(const ValueReader& v, float& out);
void ReadScalar(const ValueReader& v, double& out);
void ReadScalar(const ValueReader& v, std::string& out);
void ReadScalar(const ValueReader& v, Vector2& out);
void ReadScalar(const ValueReader& v, Vector3& out);
void ReadScalar(const ValueReader& v, Vector3Int& out);
void ReadScalar(const ValueReader& v, Color& out);
/// A path to an object of the same file, resolved once all of its objects exist.
void ReadObjectPath(const ValueReader& v, ReadContext& ctx, std::function<void(SceneObject*)> set);

template <class T>
concept Scalar = requires(const ValueReader& v, T& t) { ReadScalar(v, t); };

template <class T>
void ReadValue(const ValueReader& v, T& out, ReadContext& ctx) {
  if constexpr (requires { FieldCodec<T>::Read(v, out, ctx); }) {
    FieldCodec<T>::Read(v, out, ctx);
  } else if constexpr (Scalar<T>) {
    ReadScalar(v, out);
  } else if constexpr (NamedEnum<T>) {
    if (v.IsString()) {
      auto e = EnumFromString<T>(v.String());
      if (!e) v.Fail("unknown member '" + v.String() + "'");
      out = *e;
    } else {
      out = static_cast<T>(v.Integer());
    }
  } else if constexpr (IsVector<T>::value) {
    size_t n = v.Size();
    out.clear();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) ReadValue(v.At(i), out[i], ctx);
  } else if constexpr (IsOptional<T>::value) {
    if (v.IsNull()) {
      out.reset();
    } else {
      out.emplace();
      ReadValue(v, *out, ctx);
    }
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    T* slot = &out;
    std::string where = v.Where();
    ReadObjectPath(v, ctx, [slot, where](SceneObject* object) {
      if (!object) {
        *slot = nullptr;
      } else if constexpr (std::is_same_v<Target, SceneObject>) {
        *slot = object;
      } else {
        Target* c = object->GetComponent<Target>();
        if (!c) throw FieldError(where, "object '" + object->Path() + "' has no component of the referenced type");
        *slot = c;
      }
    });
  } else if constexpr (Described<T>) {
    ReadDeclaredFields(v, &out, FieldsOf<T>(), ctx);
  } else {
    static_assert(sizeof(T) == 0, "no reader for this field type: give it a FieldCodec or Describe");
  }
}

}  // namespace platform
