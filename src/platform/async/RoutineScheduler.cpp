#include "platform/async/RoutineScheduler.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

void RoutinePromise::WaitAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  self->record->leaf = h;
  Engine::Current().Routines().Arm(*self->record, h, wait);
}

namespace {
Routine Empty() { co_return; }
}  // namespace

Routine EmptyRoutine() { return Empty(); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Component& host, Routine routine, bool invoke) {
  if (routine.Done()) return 0;
  if (!host.IsAlive() || !host.GetObject().ActiveInHierarchy()) {
    Log::Error(fmt::format("routine not started: object '{}' is inactive", host.GetObject().Name()));
    return 0;
  }
  host.m_HadRoutine = true;
  auto record = std::make_unique<RoutineRecord>();
  RoutineRecord& r = *record;
  r.id = m_NextId++;
  r.host = Ref<Component>(&host);
  r.invoke = invoke;
  r.leaf = routine.GetHandle();
  routine.GetHandle().promise().record = &r;
  r.root = std::move(routine);
  m_Records.push_back(std::move(record));
  Resume(r);
  return r.id;
}

void RoutineScheduler::Arm(RoutineRecord& record, std::coroutine_handle<> leaf, const Wait& wait) {
  record.leaf = leaf;
  record.wait = wait;
  record.waiting = true;
  record.armedFrame = m_Engine.FrameCount();
  record.armedFixedStep = m_Engine.FixedStepCount();
  if (wait.kind == Wait::Kind::Seconds) record.wakeTime = m_Engine.GameTime() + wait.seconds;
  if (wait.kind == Wait::Kind::RealSeconds) record.wakeTime = m_Engine.RealTime() + wait.seconds;
}

void RoutineScheduler::Resume(RoutineRecord& r) {
  if (r.finished) return;
  Component* host = r.host.Get();
  if (!host || !host->GetObject().ActiveInHierarchy()) {
    r.finished = true;
    return;
  }
  auto leaf = r.leaf;
  r.leaf = {};
  r.waiting = false;
  r.running = true;
  leaf.resume();
  r.running = false;
  if (r.root.Done()) Finish(r);
}

void RoutineScheduler::Finish(RoutineRecord& r) {
  r.finished = true;
  if (auto error = r.root.GetHandle().promise().error) {
    r.root.GetHandle().promise().error = nullptr;
    Log::Exception(error);
  }
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
  // Routines started during this pass wait for the next one: take the count first.
  size_t count = m_Records.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineRecord& r = *m_Records[i];
    if (r.finished || !r.waiting || r.running) continue;
    if (ready(r)) Resume(r);
  }
}

void RoutineScheduler::ResumeFixedStep() {
  uint64_t step = m_Engine.FixedStepCount();
  ResumeWhere([step](const RoutineRecord& r) {
    return r.wait.kind == Wait::Kind::FixedStep && r.armedFixedStep < step;
  });
}

void RoutineScheduler::ResumeFrame() {
  uint64_t frame = m_Engine.FrameCount();
  double now = m_Engine.GameTime();
  ResumeWhere([frame, now](const RoutineRecord& r) {
    switch (r.wait.kind) {
      case Wait::Kind::NextFrame: return r.armedFrame < frame;
      case Wait::Kind::Seconds: return r.armedFrame < frame && now >= r.wakeTime;
      case Wait::Kind::Until: return r.armedFrame < frame && r.wait.until && r.wait.until();
      default: return false;
    }
  });
}

void RoutineScheduler::ResumeRealTime() {
  double now = m_Engine.RealTime();
  ResumeWhere([now](const RoutineRecord& r) {
    return r.wait.kind == Wait::Kind::RealSeconds && now >= r.wakeTime;
  });
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& r : m_Records)
    if (r->id == id) r->finished = true;
}

// A component that never started a routine (most of a level's blocks) has none to stop:
// destroying thousands then costs no search of the running routines each.
void RoutineScheduler::StopAll(const Component& host, bool invokeOnly) {
  if (!host.m_HadRoutine) return;
  for (auto& r : m_Records)
    if (r->host == &host && (!invokeOnly || r->invoke)) r->finished = true;
}

bool RoutineScheduler::HasAny(const Component& host, bool invokeOnly) const {
  if (!host.m_HadRoutine) return false;
  return std::any_of(m_Records.begin(), m_Records.end(), [&](const auto& r) {
    return !r->finished && r->host == &host && (!invokeOnly || r->invoke);
  });
}

size_t RoutineScheduler::Count() const {
  return std::count_if(m_Records.begin(), m_Records.end(), [](const auto& r) { return !r->finished; });
}

void RoutineScheduler::Sweep() {
  // A running frame can't be destroyed; it is swept after it suspends.
  std::vector<std::unique_ptr<RoutineRecord>> dead;
  auto keep = std::stable_partition(m_Records.begin(), m_Records.end(),
                                    [](const auto& r) { return !r->finished || r->running; });
  dead.insert(dead.end(), std::make_move_iterator(keep), std::make_move_iterator(m_Records.end()));
  m_Records.erase(keep, m_Records.end());
  dead.clear();  // frame destructors may start or stop routines: m_Records is consistent again
}

void RoutineScheduler::Clear() {
  for (auto& r : m_Records) r->finished = true;
  while (!m_Records.empty()) {
    auto records = std::move(m_Records);
    m_Records.clear();
    records.clear();
  }
}

}  // namespace platform
