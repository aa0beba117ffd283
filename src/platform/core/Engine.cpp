#include "platform/core/Engine.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace platform {
namespace {

Engine* s_Current = nullptr;
constexpr double MaxFrameDelta = 1.0 / 3.0;  // a longer stall is not caught up
constexpr int MaxDrainRounds = 10000;

template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
    Log::Exception(std::current_exception());
  }
}

}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock)
    : m_Clock(std::move(clock)),
      m_ActiveScene(std::make_unique<Scene>("Untitled", Scene::Kind::Regular)),
      m_Survivors(std::make_unique<Scene>("DontDestroyOnLoad", Scene::Kind::Survivors)),
      m_Staging(std::make_unique<Scene>("Staging", Scene::Kind::Staging)) {
  if (s_Current) throw std::logic_error("only one engine may exist at a time");
  s_Current = this;
  m_StartRealTime = m_LastRealTime = m_Clock->Now();
}

Engine::~Engine() {
  m_Routines.Clear();
  for (size_t i = 0; i < m_Objects.size(); ++i)
    if (m_Objects[i]->IsAlive() && !m_Objects[i]->ParentObject()) DestroyObject(*m_Objects[i]);
  m_Routines.Clear();
  FreeDead();
  // Tasks cancelled by the objects going on their way out resume through the posted work:
  // run it, so that suspended coroutines unwind instead of being left behind.
  DrainPosted();
  m_Objects.clear();
  s_Current = nullptr;
}

Engine& Engine::Current() {
  if (!s_Current) throw std::logic_error("no engine is running");
  return *s_Current;
}

Engine* Engine::CurrentOrNull() { return s_Current; }

// ---- objects and components

SceneObject& Engine::NewObject(std::string name, Scene& scene) {
  m_Objects.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene)));
  m_Objects.back()->m_Serial = m_NextSerial++;
  return *m_Objects.back();
}

void Engine::IndexTag(SceneObject& object) {
  if (object.m_Tag == SceneObject::UntaggedTag) return;
  auto& entries = m_Tagged[object.m_Tag].entries;
  auto at = std::upper_bound(entries.begin(), entries.end(), object.m_Serial,
                             [](uint64_t serial, const TagList::Entry& e) { return serial < e.serial; });
  entries.insert(at, TagList::Entry{object.m_Serial, &object});  // at the end but for a retagged old object
}

void Engine::Untag(SceneObject& object) {
  if (object.m_Tag == SceneObject::UntaggedTag) return;
  auto list = m_Tagged.find(object.m_Tag);
  if (list == m_Tagged.end()) return;
  auto& entries = list->second.entries;
  auto at = std::lower_bound(entries.begin(), entries.end(), object.m_Serial,
                             [](const TagList::Entry& e, uint64_t serial) { return e.serial < serial; });
  if (at == entries.end() || at->object != &object) return;
  at->object = nullptr;
  if (++list->second.holes * 2 > entries.size()) {
    std::erase_if(entries, [](const TagList::Entry& e) { return !e.object; });
    list->second.holes = 0;
  }
}

void Engine::RegisterComponent(Component& c) {
  c.m_ListIndex = static_cast<int32_t>(m_Components.size());
  c.m_Order = m_NextOrder++;
  m_Components.push_back(&c);
}

void Engine::JoinHookLists(Component& c) {
  for (int hook = 0; hook < FrameHookCount; ++hook) {
    uint8_t bit = static_cast<uint8_t>(1u << hook);
    if (!(c.m_Hooks & bit) || (c.m_InHookLists & bit)) continue;
    c.m_InHookLists |= bit;
    HookList& list = m_HookLists[hook];
    auto at = std::lower_bound(list.entries.begin(), list.entries.end(), c.m_Order,
                               [](const HookList::Entry& e, uint64_t order) { return e.order < order; });
    if (at != list.entries.end() && at->order == c.m_Order) {  // its own hole: no shift
      at->component = &c;
      --list.holes;
      continue;
    }
    size_t pos = static_cast<size_t>(at - list.entries.begin());
    list.entries.insert(at, HookList::Entry{c.m_Order, &c});
    // A pass already past this place skips it, as it would have without the shift.
    for (size_t& cursor : list.cursors)
      if (pos <= cursor) ++cursor;
  }
}

void Engine::LeaveHookLists(Component& c) {
  for (int hook = 0; hook < FrameHookCount; ++hook) {
    uint8_t bit = static_cast<uint8_t>(1u << hook);
    if (!(c.m_InHookLists & bit)) continue;
    c.m_InHookLists &= static_cast<uint8_t>(~bit);
    HookList& list = m_HookLists[hook];
    auto at = std::lower_bound(list.entries.begin(), list.entries.end(), c.m_Order,
                               [](const HookList::Entry& e, uint64_t order) { return e.order < order; });
    if (at != list.entries.end() && at->component == &c) {
      at->component = nullptr;
      ++list.holes;
    }
  }
}

void Engine::CallAwakeAndEnable(Component& c) {
  if (!c.m_Awoken) {
    c.m_Awoken = true;
    Guarded([&] { c.Awake(); });
  }
  if (c.IsAlive() && c.m_Enabled && c.m_Object->ActiveInHierarchy()) CallEnable(c);
}

void Engine::CallEnable(Component& c) {
  if (c.m_EnableCalled) return;
  c.m_EnableCalled = true;
  JoinHookLists(c);
  Guarded([&] { c.OnEnable(); });
  if (!c.m_Started && !c.m_StartQueued && c.IsAlive()) {
    c.m_StartQueued = true;
    m_StartQueue.emplace_back(&c);
  }
}

void Engine::CallDisable(Component& c) {
  if (!c.m_EnableCalled) return;
  c.m_EnableCalled = false;
  LeaveHookLists(c);
  Guarded([&] { c.OnDisable(); });
}

void Engine::DestroyComponent(Component& c) {
  if (!c.IsAlive()) return;
  // Staged objects never woke: they leave without any step.
  bool staged = c.m_Object->GetScene().GetKind() == Scene::Kind::Staging;
  if (!staged) {
    CallDisable(c);
    if (c.m_Awoken && !c.m_Destroyed) {
      c.m_Destroyed = true;
      Guarded([&] { c.OnDestroy(); });
    }
  }
  m_Routines.StopAll(c);
  c.KillHandle();
  LeaveHookLists(c);  // even if a step enabled it again on its way out
  if (c.m_ListIndex >= 0) m_Components[c.m_ListIndex] = nullptr;
  c.m_ListIndex = -1;
  m_HasDead = true;
}

void Engine::DestroyObject(SceneObject& object) {
  if (!object.IsAlive()) return;
  // Dead at once, so that steps run below see it gone; then the steps, then the children.
  object.KillHandle();
  Untag(object);
  m_HasDead = true;
  for (size_t i = 0; i < object.m_Components.size(); ++i) DestroyComponent(*object.m_Components[i]);
  for (size_t i = 0; i < object.m_Children.size(); ++i) DestroyObject(*object.m_Children[i]);
}

void Engine::FreeDead() {
  if (!m_HasDead) return;
  m_HasDead = false;
  // Unlink first: no freed object may be reached through a living one.
  for (auto& object : m_Objects) {
    if (!object->IsAlive()) continue;
    std::erase_if(object->m_Children, [](SceneObject* c) { return !c->IsAlive(); });
  }
  for (auto& object : m_Objects) {
    if (!object->IsAlive()) continue;
    auto& list = object->m_Components;
    for (auto& c : list)
      if (!c->IsAlive()) m_DeadComponents.push_back(std::move(c));
    std::erase(list, nullptr);
  }
  for (auto& object : m_Objects)
    if (!object->IsAlive()) m_DeadObjects.push_back(std::move(object));
  std::erase(m_Objects, nullptr);
  std::erase(m_Components, nullptr);
  for (size_t i = 0; i < m_Components.size(); ++i) m_Components[i]->m_ListIndex = static_cast<int32_t>(i);
  std::erase_if(m_StartQueue, [](const Ref<Component>& c) { return !c; });
  // Last made, first freed: the pool then hands the next level's objects out in the order
  // they were made, which the memory prefetcher follows.
  while (!m_DeadComponents.empty()) m_DeadComponents.pop_back();
  while (!m_DeadObjects.empty()) m_DeadObjects.pop_back();
  m_RetiredScenes.clear();
  for (EngineSystem* s : m_Systems) s->ObjectsFreed();
}

// ---- staging and scenes

void Engine::CommitStaged(const std::vector<SceneObject*>& roots, Scene& scene, SceneObject* parent) {
  for (SceneObject* root : roots) {
    if (parent) {
      // Linked while still staged, so that only the activation flags follow the parent.
      root->m_Parent = parent;
      parent->m_Children.push_back(root);
      root->UpdateActiveInHierarchy(parent->ActiveInHierarchy());
    }
    root->MoveToScene(parent ? parent->GetScene() : scene);
  }
  for (SceneObject* root : roots)
    if (root->IsAlive()) Activate(*root);
}

void Engine::Activate(SceneObject& object) {
  if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
  for (size_t i = 0; i < object.m_Components.size(); ++i) {
    Component& c = *object.m_Components[i];
    if (c.IsAlive()) CallAwakeAndEnable(c);
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
  }
  for (size_t i = 0; i < object.m_Children.size(); ++i) Activate(*object.m_Children[i]);
}

void Engine::DiscardStaged(const std::vector<SceneObject*>& roots) {
  for (SceneObject* root : roots) DestroyObject(*root);
}

void Engine::KeepOnLoad(SceneObject& object) {
  if (object.ParentObject()) {
    Log::Error(fmt::format("only root objects can be kept across loads: '{}'", object.Path()));
    return;
  }
  object.MoveToScene(*m_Survivors);
}

void Engine::ReplaceScene(std::string name, const std::vector<SceneObject*>& newRoots,
                          const std::vector<bool>& survives) {
  for (size_t i = 0; i < m_Objects.size(); ++i) {
    SceneObject& o = *m_Objects[i];
    if (o.IsAlive() && &o.GetScene() == m_ActiveScene.get() && !o.ParentObject()) DestroyObject(o);
  }
  m_RetiredScenes.push_back(std::move(m_ActiveScene));
  m_ActiveScene = std::make_unique<Scene>(std::move(name), Scene::Kind::Regular);
  for (size_t i = 0; i < newRoots.size(); ++i)
    newRoots[i]->MoveToScene(i < survives.size() && survives[i] ? *m_Survivors : *m_ActiveScene);
  for (SceneObject* root : newRoots)
    if (root->IsAlive()) Activate(*root);
  m_SceneLoaded.Emit(*m_ActiveScene);
}

void Engine::ResetScene(std::string name) { ReplaceScene(std::move(name), {}, {}); }

void Engine::LoadScene(std::string name) { m_PendingSceneLoad = std::move(name); }

void Engine::ApplySceneLoad() {
  if (m_PendingSceneLoad.empty()) return;
  std::string name = std::move(m_PendingSceneLoad);
  m_PendingSceneLoad.clear();
  try {
    LoadSceneNow(name);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("scene '{}' not loaded: {}", name, e.what()));
  }
}

// ---- finding

std::vector<SceneObject*> Engine::RootObjects(const Scene& scene) const {
  std::vector<SceneObject*> out;
  for (auto& o : m_Objects)
    if (o->IsAlive() && !o->ParentObject() && &o->GetScene() == &scene) out.push_back(o.get());
  return out;
}

SceneObject* Engine::FindObject(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  for (auto& o : m_Objects) {
    if (!o->IsAlive() || !o->ActiveInHierarchy() || !o->GetScene().IsValid()) continue;
    if (slash == std::string_view::npos) {
      if (o->Name() == nameOrPath) return o.get();
    } else if (!o->ParentObject() && o->Name() == nameOrPath.substr(0, slash)) {
      Transform* t = o->GetTransform().Find(nameOrPath.substr(slash + 1));
      if (t && t->GetObject().ActiveInHierarchy()) return &t->GetObject();
    }
  }
  return nullptr;
}

// Calls f with each living, active object of the scenes in play tagged `tag`, in creation
// order, until f returns true.
template <class F>
void Engine::ForEachTagged(std::string_view tag, F&& f) const {
  auto found = [&](SceneObject* o) { return o->IsAlive() && o->ActiveInHierarchy() && o->GetScene().IsValid() && f(o); };
  if (tag == SceneObject::UntaggedTag) {  // never indexed: every object starts so
    for (auto& o : m_Objects)
      if (o->Tag() == tag && found(o.get())) return;
    return;
  }
  auto list = m_Tagged.find(tag);
  if (list == m_Tagged.end()) return;
  for (const TagList::Entry& e : list->second.entries)
    if (e.object && found(e.object)) return;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  SceneObject* first = nullptr;
  ForEachTagged(tag, [&](SceneObject* o) { return (first = o) != nullptr; });
  return first;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  ForEachTagged(tag, [&](SceneObject* o) {
    out.push_back(o);
    return false;
  });
  return out;
}

// ---- systems, timers, posted work

void Engine::AddSystem(EngineSystem& system) { m_Systems.push_back(&system); }
void Engine::RemoveSystem(EngineSystem& system) { std::erase(m_Systems, &system); }
bool Engine::HasSystem(const EngineSystem& system) const {
  return std::find(m_Systems.begin(), m_Systems.end(), &system) != m_Systems.end();
}

Engine::TimerId Engine::AddRealTimer(double delaySeconds, std::function<void()> fn) {
  TimerId id = m_NextTimer++;
  m_Timers.push_back({id, RealTime() + delaySeconds, std::move(fn)});
  return id;
}

void Engine::CancelRealTimer(TimerId id) {
  std::erase_if(m_Timers, [id](const RealTimer& t) { return t.id == id; });
}

void Engine::RunRealTimers() {
  for (int round = 0; round < MaxDrainRounds && !m_Timers.empty(); ++round) {
    double now = RealTime();
    auto due = std::min_element(m_Timers.begin(), m_Timers.end(), [](const RealTimer& a, const RealTimer& b) {
      return a.due < b.due || (a.due == b.due && a.id < b.id);
    });
    if (due->due > now) return;
    auto fn = std::move(due->fn);
    m_Timers.erase(due);
    Guarded(fn);
  }
}

void Engine::Post(std::function<void()> fn) {
  std::lock_guard lock(m_PostedMutex);
  m_Posted.push_back(std::move(fn));
}

void Engine::DrainPosted() {
  for (int round = 0; round < MaxDrainRounds; ++round) {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(m_PostedMutex);
      work.swap(m_Posted);
    }
    if (work.empty()) return;
    for (auto& fn : work) Guarded(fn);
  }
  Log::Error("main-thread work keeps queueing more work; the rest waits for the next frame");
}

// ---- the frame

template <class F>
void Engine::RunPass(FrameHook hook, F&& step) {
  HookList& list = m_HookLists[std::countr_zero(static_cast<unsigned>(hook))];
  const uint64_t end = m_NextOrder;  // components added now wait for the next pass
  list.cursors.push_back(0);
  const size_t depth = list.cursors.size() - 1;
  for (; list.cursors[depth] < list.entries.size(); ++list.cursors[depth]) {
    const HookList::Entry& e = list.entries[list.cursors[depth]];
    Component* c = e.component;
    if (!c || e.order >= end || !c->m_Started || !c->m_EnableCalled) continue;
    try {
      step(*c);
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
  list.cursors.pop_back();
  if (list.cursors.empty() && list.holes > 0) {
    std::erase_if(list.entries, [](const HookList::Entry& e) { return !e.component; });
    list.holes = 0;
  }
}

void Engine::RunStarts() {
  while (!m_StartQueue.empty()) {
    auto queue = std::move(m_StartQueue);
    m_StartQueue.clear();
    for (auto& ref : queue) {
      Component* c = ref.Get();
      if (!c) continue;
      c->m_StartQueued = false;
      if (c->m_Started || !c->m_EnableCalled) continue;  // queued again at its next enable
      c->m_Started = true;
      Guarded([&] { c->Start(); });
    }
  }
}

void Engine::FixedStepOnce() {
  m_InFixedStep = true;
  ++m_FixedStepCount;
  RunPass(FixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
  for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->FixedStep(m_FixedDeltaTime);
  m_Routines.ResumeFixedStep();
  m_InFixedStep = false;
  RunStarts();
}

void Engine::QueueTap(const TapEvent& tap) {
  auto at = std::upper_bound(m_Taps.begin(), m_Taps.end(), tap.time,
                             [](double t, const TapEvent& e) { return t < e.time; });
  m_Taps.insert(at, tap);
}

void Engine::QueueTapAtStep(uint64_t fixedStep) {
  if (fixedStep <= m_FixedStepCount) return;
  auto at = std::lower_bound(m_StepTaps.begin(), m_StepTaps.end(), fixedStep);
  if (at == m_StepTaps.end() || *at != fixedStep) m_StepTaps.insert(at, fixedStep);
}

void Engine::DeliverTaps(double windowEnd, bool beforeStep) {
  m_TapWindowStart = m_LastTapWindowEnd;
  m_TapWindowEnd = m_LastTapWindowEnd = windowEnd;
  auto end = std::find_if(m_Taps.begin(), m_Taps.end(), [&](const TapEvent& t) { return t.time >= windowEnd; });
  const bool stepTap = beforeStep && !m_StepTaps.empty() && m_StepTaps.front() == m_FixedStepCount + 1;
  if (stepTap) m_StepTaps.erase(m_StepTaps.begin());
  if (end == m_Taps.begin() && !stepTap) return;
  // One tap acts per step: taps that came together (two fingers, a key and a click) are one.
  TapEvent tap = end == m_Taps.begin() ? TapEvent{m_Clock->Now()} : m_Taps.front();
  m_Taps.erase(m_Taps.begin(), end);
  Guarded([&] { m_Tapped.Emit(tap); });
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == m_ApplicationPaused) return;
  m_ApplicationPaused = paused;
  m_ApplicationPauseChanged.Emit(paused);
}

void Engine::RunFrame(double realDelta) {
  ++m_FrameCount;
  m_UnscaledDeltaTime = static_cast<float>(std::clamp(realDelta, 0.0, MaxFrameDelta));
  float scale = m_ApplicationPaused ? 0 : m_TimeScale;
  m_DeltaTime = m_UnscaledDeltaTime * scale;
  RunStarts();

  // Step i ends at the real time at which the game time it simulates is reached; taps up to
  // then act on it.
  const double now = m_Clock->Now();
  m_Accumulator += m_DeltaTime;
  int steps = 0;
  while (scale > 0 && m_Accumulator + 1e-9 >= m_FixedDeltaTime && steps < m_MaxFixedSteps) {
    double left = m_Accumulator - m_FixedDeltaTime;
    DeliverTaps(now - std::max(left, 0.0) / scale + 1e-9, true);
    FixedStepOnce();
    m_Accumulator -= m_FixedDeltaTime;
    ++steps;
  }
  if (steps == m_MaxFixedSteps && m_Accumulator >= m_FixedDeltaTime) m_Accumulator = 0;  // drop the backlog
  // With game time standing still no step comes: the taps go to whoever listens now.
  if (scale <= 0) DeliverTaps(now + 1e-9, false);

  m_GameTime += m_DeltaTime;
  RunPass(UpdateHook, [](Component& c) { c.Update(); });
  m_Routines.ResumeFrame();
  RunPass(LateUpdateHook, [](Component& c) { c.LateUpdate(); });
  for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->Frame();
  m_Routines.ResumeRealTime();
  RunRealTimers();
  DrainPosted();
  m_Routines.Sweep();
  ApplySceneLoad();
  FreeDead();
}

void Engine::Step(double realSeconds) {
  if (auto* v = dynamic_cast<VirtualClock*>(m_Clock.get())) v->Advance(realSeconds);
  double now = m_Clock->Now();
  double delta = now - m_LastRealTime;
  m_LastRealTime = now;
  RunFrame(delta);
}

bool Engine::StepUntil(const std::function<bool()>& test, int maxFrames, double realSeconds) {
  for (int i = 0; i < maxFrames; ++i) {
    if (test()) return true;
    Step(realSeconds);
  }
  return test();
}

void Engine::Run(int64_t maxFrames) {
  for (int64_t frame = 0; !m_QuitRequested && (maxFrames <= 0 || frame < maxFrames); ++frame) {
    double start = m_Clock->Now();
    RunFrame(start - m_LastRealTime);
    m_LastRealTime = start;
    if (m_TargetFrameRate > 0) m_Clock->SleepUntil(start + 1.0 / m_TargetFrameRate);
  }
}

void Engine::Tick() {
  double now = m_Clock->Now();
  RunFrame(now - m_LastRealTime);
  m_LastRealTime = now;
}

void Engine::Quit() {
  if (m_QuitRequested) return;
  m_QuitRequested = true;
  for (size_t i = 0; i < m_Components.size(); ++i) {
    Component* c = m_Components[i];
    if (c && c->m_Awoken) Guarded([&] { c->OnApplicationQuit(); });
  }
  m_Quitting.Emit();
}

}  // namespace platform
