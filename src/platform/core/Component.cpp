/*
 * Forwards a component's requests to the current engine, which runs the enable steps, the
 * destruction and the routines. Calls that go through Engine::Current() throw when no engine
 * exists.
 */
#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/async/RoutineScheduler.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_Object->GetTransform(); }

Ref<SceneObject> Component::ObjectRef() const { return Ref<SceneObject>(m_Object); }

bool Component::IsActiveAndEnabled() const {
  return m_Enabled && IsAlive() && m_Object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  // The flag is kept even when no step runs now; the engine reads it when the object wakes or
  // becomes active.
  if (!IsAlive() || !m_Awoken || !m_Object->ActiveInHierarchy()) return;
  Engine& engine = Engine::Current();
  if (enabled) engine.CallEnable(*this);
  else engine.CallDisable(*this);
}

std::string Component::TypeName() const {
  // typeid on the object gives its most derived type, so this works through a base reference.
  if (const auto* type = ComponentRegistry::Global().FindByType(typeid(*this))) return type->name;
  return typeid(*this).name();
}

void Component::Destroy(Component& component) { Engine::Current().DestroyComponent(component); }

RoutineId Component::StartRoutine(Routine routine) {
  return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Engine::Current().Routines().Stop(id); }

void Component::StopAllRoutines() { Engine::Current().Routines().StopAll(*this); }

namespace {

// Parameters by value: the coroutine keeps its own copies (captures would dangle).
Routine Repeat(std::function<void()> fn, double delay, double period) {
  // With delay 2 and period 3, fn runs at about 2, 5 and 8 game seconds.
  co_await Seconds(delay);
  for (;;) {
    fn();
    co_await Seconds(period);
  }
}

}  // namespace

RoutineId Component::InvokeRepeating(std::function<void()> fn, float delay, float period) {
  // The last argument marks the routine as a repeating call; CancelInvoke and IsInvoking pass the
  // same mark to pick out such routines.
  return Engine::Current().Routines().Start(*this, Repeat(std::move(fn), delay, period), true);
}

void Component::CancelInvoke() { Engine::Current().Routines().StopAll(*this, true); }

bool Component::IsInvoking() const { return Engine::Current().Routines().HasAny(*this, true); }

}  // namespace platform
