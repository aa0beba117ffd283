#pragma once
#include "platform/async/Coroutine.h"
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

/// What awaiting a cancelled task raises.
class TaskCanceledError : public std::runtime_error {
 public:
  TaskCanceledError() : std::runtime_error("the task was cancelled") {}
};

/// Raised when a task that has already ended is set again.
class TaskAlreadyEndedError : public std::logic_error {
 public:
  TaskAlreadyEndedError() : std::logic_error("the task has already ended") {}
};

namespace detail {

/// Hands a continuation to the engine's main-thread queue (or runs it when no engine runs).
void ResumeOnMainThread(std::function<void()> fn);

template <class T>
struct ValueSlot {
  std::optional<T> value;
};
template <>
struct ValueSlot<void> {};

/// The result cell shared by a task, its completion source and its awaiters.
template <class T>
class TaskState : public ValueSlot<T> {
 public:
  enum class Status { Pending, Completed, Faulted, Canceled };

  Status GetStatus() const {
    std::lock_guard lock(m_Mutex);
    return m_Status;
  }

  template <class... V>
  bool TryComplete(V&&... v) {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(m_Mutex);
      if (m_Status != Status::Pending) return false;
      if constexpr (!std::is_void_v<T>) this->value.emplace(std::forward<V>(v)...);
      m_Status = Status::Completed;
      run.swap(m_Continuations);
    }
    Dispatch(run);
    return true;
  }
  bool TryFail(std::exception_ptr error) {
    // Failing with no error would leave awaiters nothing to raise.
    if (!error) error = std::make_exception_ptr(std::invalid_argument("a task failed without an error"));
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(m_Mutex);
      if (m_Status != Status::Pending) return false;
      m_Error = std::move(error);
      m_Status = Status::Faulted;
      run.swap(m_Continuations);
    }
    Dispatch(run);
    return true;
  }
  bool TryCancel() {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(m_Mutex);
      if (m_Status != Status::Pending) return false;
      m_Status = Status::Canceled;
      run.swap(m_Continuations);
    }
    Dispatch(run);
    return true;
  }

  /// fn runs on the main thread once the task has ended (queued at once if it has).
  void OnEnded(std::function<void()> fn) {
    {
      std::lock_guard lock(m_Mutex);
      if (m_Status == Status::Pending) {
        m_Continuations.push_back(std::move(fn));
        return;
      }
    }
    ResumeOnMainThread(std::move(fn));
  }

  std::exception_ptr Error() const {
    std::lock_guard lock(m_Mutex);
    return m_Error;
  }

  /// The value, or the error / cancellation raised.
  decltype(auto) Get() {
    Status s = GetStatus();
    if (s == Status::Faulted) std::rethrow_exception(Error());
    if (s == Status::Canceled) throw TaskCanceledError();
    if (s == Status::Pending) throw std::logic_error("the task has not ended");
    if constexpr (!std::is_void_v<T>) return (*this->value);
  }

 private:
  static void Dispatch(std::vector<std::function<void()>>& run) {
    for (auto& fn : run) ResumeOnMainThread(std::move(fn));
  }

  mutable std::mutex m_Mutex;
  Status m_Status = Status::Pending;
  std::exception_ptr m_Error;
  std::vector<std::function<void()>> m_Continuations;
};

}  // namespace detail

template <class T = void>
class Task;

namespace detail {

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() {
    try {
      throw;
    } catch (const TaskCanceledError&) {
      state->TryCancel();
    } catch (...) {
      state->TryFail(std::current_exception());
    }
  }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  Task<T> get_return_object();
  template <class V>
  void return_value(V&& v) { this->state->TryComplete(std::forward<V>(v)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() { state->TryComplete(); }
};

}  // namespace detail

/// An awaitable result that ends once: with a value, an error, or cancelled. Coroutines
/// returning Task run at once up to their first wait; awaiting a task that has not ended
/// resumes the awaiter on the main thread. Copies share the one result.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  explicit Task(std::shared_ptr<State> state) : m_State(std::move(state)) {}

  bool IsValid() const { return static_cast<bool>(m_State); }
  bool IsDone() const { return m_State && m_State->GetStatus() != State::Status::Pending; }
  bool IsCompleted() const { return m_State && m_State->GetStatus() == State::Status::Completed; }
  bool IsFaulted() const { return m_State && m_State->GetStatus() == State::Status::Faulted; }
  bool IsCanceled() const { return m_State && m_State->GetStatus() == State::Status::Canceled; }
  std::exception_ptr Error() const { return m_State ? m_State->Error() : nullptr; }
  /// The value of an ended task; raises its error, TaskCanceledError, or logic_error if pending.
  decltype(auto) Result() const { return m_State->Get(); }
  /// fn runs on the main thread once the task has ended.
  void OnEnded(std::function<void()> fn) const { m_State->OnEnded(std::move(fn)); }

  /// An empty task counts as ended, so awaiting it raises instead of hanging.
  bool await_ready() const noexcept { return !m_State || IsDone(); }
  void await_suspend(std::coroutine_handle<> h) const {
    m_State->OnEnded([h]() mutable { h.resume(); });
  }
  decltype(auto) await_resume() const {
    if (!m_State) throw std::logic_error("awaited an empty task");
    return m_State->Get();
  }

  const std::shared_ptr<State>& GetState() const { return m_State; }

 private:
  std::shared_ptr<State> m_State;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() { return Task<T>(this->state); }
inline Task<void> TaskPromise<void>::get_return_object() { return Task<void>(state); }
}  // namespace detail

/// The producer side of a task.
template <class T = void>
class TaskCompletionSource {
 public:
  Task<T> GetTask() const { return Task<T>(m_State); }

  template <class... V>
  bool TrySetResult(V&&... v) { return m_State->TryComplete(std::forward<V>(v)...); }
  bool TrySetException(std::exception_ptr e) { return m_State->TryFail(std::move(e)); }
  bool TrySetCanceled() { return m_State->TryCancel(); }

  /// As the Try forms, but raise TaskAlreadyEndedError when the task has ended.
  template <class... V>
  void SetResult(V&&... v) {
    if (!TrySetResult(std::forward<V>(v)...)) throw TaskAlreadyEndedError();
  }
  void SetException(std::exception_ptr e) {
    if (!TrySetException(std::move(e))) throw TaskAlreadyEndedError();
  }
  void SetCanceled() {
    if (!TrySetCanceled()) throw TaskAlreadyEndedError();
  }

 private:
  std::shared_ptr<detail::TaskState<T>> m_State = std::make_shared<detail::TaskState<T>>();
};

/// An ended task.
inline Task<void> CompletedTask() {
  TaskCompletionSource<void> s;
  s.SetResult();
  return s.GetTask();
}
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
  TaskCompletionSource<std::decay_t<T>> s;
  s.SetResult(std::forward<T>(value));
  return s.GetTask();
}

/// Fire and forget: an error the task ends with goes to the log as an exception entry.
template <class T>
void Spawn(const Task<T>& task);
void SpawnLogError(std::exception_ptr error);

template <class T>
void Spawn(const Task<T>& task) {
  if (!task.IsValid()) return;
  auto state = task.GetState();
  state->OnEnded([state] {
    if (state->GetStatus() == detail::TaskState<T>::Status::Faulted) SpawnLogError(state->Error());
  });
}

}  // namespace platform
