#pragma once
#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <type_traits>

#include "platform/core/Handle.h"

namespace platform {

/// Raised when code reaches through a handle whose target has been destroyed.
class DeadReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// A weak handle to a scene object or component. It reads empty once its target is
/// destroyed (the "alive" test); it never owns or keeps anything alive.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit, like a null pointer
  Ref(T* target) : m_Id(target ? static_cast<const EngineObject*>(target)->HandleId() : HandleTable::Id{}) {}  // NOLINT
  Ref(T& target) : Ref(&target) {}  // NOLINT

  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  /// The target, or nullptr when it is gone.
  T* Get() const { return static_cast<T*>(HandleTable::Resolve(m_Id)); }
  explicit operator bool() const { return Get() != nullptr; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  /// The target as another type when it is one (a checked downcast), else an empty handle.
  template <class U>
  Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

  /// Same target slot (a destroyed target compares equal only to handles taken from it).
  bool operator==(const Ref& o) const { return m_Id.index == o.m_Id.index && m_Id.generation == o.m_Id.generation; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p && p != nullptr; }

  void Reset() { m_Id = {}; }

 private:
  T& Checked() const {
    T* p = Get();
    if (!p) throw DeadReferenceError("access to a destroyed or missing object");
    return *p;
  }

  HandleTable::Id m_Id;
};

/// True when the handle points at something alive: the engine's "alive" test.
template <class T>
bool IsAlive(const Ref<T>& ref) { return static_cast<bool>(ref); }

}  // namespace platform
