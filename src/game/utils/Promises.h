#pragma once
#include <functional>
#include <utility>

#include "platform/async/Task.h"

namespace game::utils {

/// Turns a callback interface into an awaitable one: each operation hands out a callback and,
/// through task, the task that the callback completes. The callback must be called at most
/// once; a second call raises platform::TaskAlreadyEndedError.
class Promises {
 public:
  Promises() = delete;

  static std::function<void()> AwaitToCall(platform::Task<void>& task) {
    platform::TaskCompletionSource<void> source;
    task = source.GetTask();
    return [source]() mutable { source.SetResult(); };
  }

  template <class T>
  static std::function<void(T)> AwaitToCall(platform::Task<T>& task) {
    platform::TaskCompletionSource<T> source;
    task = source.GetTask();
    return [source](T t) mutable { source.SetResult(std::move(t)); };
  }

  template <class T1, class T2>
  static std::function<void(T1, T2)> AwaitToCall(platform::Task<std::pair<T1, T2>>& task) {
    platform::TaskCompletionSource<std::pair<T1, T2>> source;
    task = source.GetTask();
    return [source](T1 t1, T2 t2) mutable { source.SetResult(std::move(t1), std::move(t2)); };
  }
};

}  // namespace game::utils
