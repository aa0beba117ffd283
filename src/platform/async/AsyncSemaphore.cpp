/*
 * Hands slots to waiting tasks in order, or counts them when nobody waits.
 */
#include "platform/async/AsyncSemaphore.h"

namespace platform {

Task<void> AsyncSemaphore::WaitAsync() {
  if (m_Count > 0 && m_Waiters.empty()) {
    --m_Count;
    return CompletedTask();
  }
  m_Waiters.emplace_back();
  return m_Waiters.back().GetTask();
}

void AsyncSemaphore::Release() {
  while (!m_Waiters.empty()) {
    auto next = std::move(m_Waiters.front());
    m_Waiters.pop_front();
    if (next.TrySetResult()) return;  // a cancelled waiter gives its turn on
  }
  // Reached only when no waiter took the slot; otherwise the count stays unchanged.
  ++m_Count;
}

}  // namespace platform
