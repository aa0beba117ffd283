#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/Handle.h"

namespace game::utils {

/// Scope helpers that pass a receiver to a block, for short chained code. Given an lvalue they
/// return that same object by reference; given a temporary they return it by value (moved), so
/// that no reference to a dead temporary escapes.
class Functions {
 public:
  Functions() = delete;

  /// Calls block(self) and returns self.
  template <class T, class F>
  static T Apply(T&& self, F&& block) {
    std::invoke(std::forward<F>(block), self);
    return std::forward<T>(self);
  }

  /// Calls block(self) only when the handle points at a live engine object (it tests true:
  /// neither null nor destroyed); returns self either way. Works with platform::Ref, with raw
  /// pointers to scene objects and components, and with anything else that converts to bool.
  template <class H, class F>
    requires requires(const H& handle) { static_cast<bool>(handle); }
  static H ApplyIfValid(H&& self, F&& block) {
    if (IsValid(self)) std::invoke(std::forward<F>(block), self);
    return std::forward<H>(self);
  }

  /// block(self).
  template <class T, class F>
  static decltype(auto) Let(T&& self, F&& block) {
    return std::invoke(std::forward<F>(block), std::forward<T>(self));
  }

 private:
  // A destroyed engine object keeps its memory to the end of the frame, so a raw pointer to
  // it is not null yet: only its own liveness says it is gone.
  template <class H>
  static bool IsValid(const H& handle) {
    using Pointee = std::remove_pointer_t<std::remove_cvref_t<H>>;
    if constexpr (std::is_pointer_v<std::remove_cvref_t<H>> && std::is_base_of_v<platform::EngineObject, Pointee>)
      return handle != nullptr && static_cast<const platform::EngineObject*>(handle)->IsAlive();
    else
      return static_cast<bool>(handle);
  }
};

}  // namespace game::utils
