#pragma once
#include "platform/async/Coroutine.h"
#include <exception>
#include <utility>

#include "platform/async/Wait.h"

namespace platform {

struct RoutineRecord;
class Routine;
struct NestedRoutineAwaiter;

struct RoutinePromise {
  std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
  std::exception_ptr error;
  RoutineRecord* record = nullptr;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
      if (auto c = h.promise().continuation) return c;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  struct WaitAwaiter {
    Wait wait;
    RoutinePromise* self;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
  };
  WaitAwaiter await_transform(Wait wait) { return WaitAwaiter{std::move(wait), this}; }
  NestedRoutineAwaiter await_transform(Routine child);
};

/// A frame-stepped coroutine, started on a component with StartRoutine. It may co_await a
/// Wait, or another Routine, which then runs as part of it (its first step at once).
/// A Routine object owns its coroutine frame; the scheduler holds started ones.
class [[nodiscard]] Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  explicit Routine(Handle h) : m_Handle(h) {}
  Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Done() const { return !m_Handle || m_Handle.done(); }
  Handle GetHandle() const { return m_Handle; }

 private:
  void Reset() {
    if (m_Handle) m_Handle.destroy();
    m_Handle = {};
  }

  Handle m_Handle;
};

struct NestedRoutineAwaiter {
  Routine child;
  RoutinePromise* self;
  bool await_ready() const noexcept { return child.Done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> h) noexcept {
    auto& p = child.GetHandle().promise();
    p.continuation = h;
    p.record = self->record;
    return child.GetHandle();
  }
  void await_resume() {
    if (child.GetHandle() && child.GetHandle().promise().error) std::rethrow_exception(child.GetHandle().promise().error);
  }
};

inline Routine RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}
inline NestedRoutineAwaiter RoutinePromise::await_transform(Routine child) {
  NestedRoutineAwaiter a{std::move(child), this};
  return a;
}

/// A routine that ends at its first step: for components with nothing to do.
Routine EmptyRoutine();

}  // namespace platform
