#pragma once
#include <functional>

#include "platform/async/AsyncSemaphore.h"
#include "platform/async/Task.h"

namespace game::utils {

class Locks {
 public:
  Locks() = delete;

  /// Fire and forget: waits for lock, calls block and awaits its task, then releases lock
  /// whatever happened. An error raised by block or its task (cancellation included) goes to
  /// the engine log as an exception entry, never to the caller. lock must outlive the run.
  static void AwaitLockBlock(platform::AsyncSemaphore& lock, std::function<platform::Task<void>()> block);
};

}  // namespace game::utils
