#include "platform/async/Delay.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace detail {

void ResumeOnMainThread(std::function<void()> fn) {
  if (Engine* engine = Engine::CurrentOrNull()) engine->Post(std::move(fn));
  else fn();
}

}  // namespace detail

void SpawnLogError(std::exception_ptr error) { Log::Exception(error); }

bool CancellationToken::IsCancellationRequested() const {
  if (!m_State) return false;
  std::lock_guard lock(m_State->mutex);
  return m_State->canceled;
}

int CancellationToken::Register(std::function<void()> fn) const {
  if (!m_State) return 0;
  {
    std::lock_guard lock(m_State->mutex);
    if (!m_State->canceled) {
      int id = m_State->nextId++;
      m_State->callbacks.emplace(id, std::move(fn));
      return id;
    }
  }
  fn();
  return 0;
}

void CancellationToken::Unregister(int id) const {
  if (!m_State) return;
  std::lock_guard lock(m_State->mutex);
  m_State->callbacks.erase(id);
}

void CancellationSource::Cancel() {
  std::map<int, std::function<void()>> run;
  {
    std::lock_guard lock(m_State->mutex);
    if (m_State->canceled) return;
    m_State->canceled = true;
    run.swap(m_State->callbacks);
  }
  for (auto& [id, fn] : run) fn();
}

Task<void> Delay(double seconds, CancellationToken token) {
  TaskCompletionSource<void> done;
  if (token.IsCancellationRequested()) {
    done.TrySetCanceled();
    return done.GetTask();
  }
  Engine& engine = Engine::Current();
  auto timer = std::make_shared<Engine::TimerId>(0);
  int registration = token.Register([done, timer]() mutable {
    if (done.TrySetCanceled()) Engine::Current().Post([timer] { Engine::Current().CancelRealTimer(*timer); });
  });
  *timer = engine.AddRealTimer(seconds, [done, token, registration]() mutable {
    token.Unregister(registration);
    done.TrySetResult();
  });
  return done.GetTask();
}

}  // namespace platform
