#include "game/utils/Locks.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"

namespace game::utils {
namespace {

platform::Task<void> RunLocked(platform::AsyncSemaphore* lock, std::function<platform::Task<void>()> block) {
  co_await lock->WaitAsync();
  std::exception_ptr error;
  try {
    platform::Task<void> work = block();
    if (!work.IsValid()) throw std::invalid_argument("the locked block returned no task");
    co_await work;
  } catch (...) {
    error = std::current_exception();
  }
  lock->Release();
  if (error) std::rethrow_exception(error);
}

}  // namespace

void Locks::AwaitLockBlock(platform::AsyncSemaphore& lock, std::function<platform::Task<void>()> block) {
  platform::Task<void> run = RunLocked(&lock, std::move(block));
  platform::Spawn(run);
  // Spawn logs failures only; a cancelled block is an error here all the same.
  run.OnEnded([run] {
    if (run.IsCanceled()) platform::Log::Exception(platform::TaskCanceledError());
  });
}

}  // namespace game::utils
