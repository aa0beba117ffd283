#pragma once
#include <deque>

#include "platform/async/Task.h"

namespace platform {

/// A counting semaphore for tasks on the main thread: WaitAsync ends once a slot is free.
/// Waiters are served in the order they came.
class AsyncSemaphore {
 public:
  explicit AsyncSemaphore(int initialCount = 1) : m_Count(initialCount) {}

  Task<void> WaitAsync();
  void Release();
  int CurrentCount() const { return m_Count; }

 private:
  int m_Count;
  std::deque<TaskCompletionSource<void>> m_Waiters;
};

}  // namespace platform
