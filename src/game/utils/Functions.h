#pragma once
#include <functional>
#include <utility>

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
  /// neither null nor destroyed); returns self either way. Works with platform::Ref and with
  /// anything else that converts to bool.
  template <class H, class F>
    requires requires(const H& handle) { static_cast<bool>(handle); }
  static H ApplyIfValid(H&& self, F&& block) {
    if (static_cast<bool>(self)) std::invoke(std::forward<F>(block), self);
    return std::forward<H>(self);
  }

  /// block(self).
  template <class T, class F>
  static decltype(auto) Let(T&& self, F&& block) {
    return std::invoke(std::forward<F>(block), std::forward<T>(self));
  }
};

}  // namespace game::utils
