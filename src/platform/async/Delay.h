#pragma once
#include <cstddef>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

namespace platform {

/// A task that ends after that many real seconds (it goes on while the game is paused),
/// or cancelled when the token is.
Task<void> Delay(double seconds, CancellationToken token = {});

/// Ends with the index of the first of the tasks to end (whatever its outcome).
template <class T>
Task<size_t> WhenAny(const std::vector<Task<T>>& tasks) {
  TaskCompletionSource<size_t> first;
  for (size_t i = 0; i < tasks.size(); ++i)
    tasks[i].OnEnded([first, i]() mutable { first.TrySetResult(i); });
  return first.GetTask();
}

}  // namespace platform
