#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace platform {

class Collider2D;
class Collision2D;
class Engine;
class Routine;
class SceneObject;
class Transform;

using RoutineId = uint64_t;

/// The per-frame steps a component kind overrides; the engine's passes visit only the kinds
/// that have some work in them.
enum FrameHook : uint8_t { FixedUpdateHook = 1, UpdateHook = 2, LateUpdateHook = 4, AllFrameHooks = 7 };
inline constexpr int FrameHookCount = 3;

/// The base of every component. The engine calls the lifecycle steps in this order:
/// Awake (once, when the object is first active), OnEnable (each time the component becomes
/// enabled in an active object), Start (once, before the first FixedUpdate or Update),
/// FixedUpdate / Update / LateUpdate (each step or frame while active and enabled), OnDisable,
/// OnDestroy (once, when destroyed after having awoken). An error escaping a step is logged
/// as an exception entry and the frame goes on.
class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& GetObject() const { return *m_Object; }
  Transform& GetTransform() const;
  Ref<SceneObject> ObjectRef() const;

  bool Enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;
  /// Awake has run: the component is part of the running scene, not one being built.
  bool Awoken() const { return m_Awoken; }

  /// The colour the component is tinted with, for timelines to animate; nullptr: none.
  virtual Color* TintColor() { return nullptr; }

  /// The registered type name, or the C++ type's name for unregistered kinds.
  std::string TypeName() const;

  /// Destroys this component alone, at once (its memory goes at the end of the frame).
  static void Destroy(Component& component);

  /// Runs the routine's first step now; the routine ends with this component, when its
  /// object is deactivated, or when stopped. Refused (an error entry) on an inactive object.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  /// Calls fn after delay game seconds and then every period game seconds, until cancelled
  /// or this component ends.
  RoutineId InvokeRepeating(std::function<void()> fn, float delay, float period);
  void CancelInvoke();
  bool IsInvoking() const;

  // Lifecycle steps; public so that tests and the engine can name them, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

  // Physics callbacks, dispatched after the world step.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}

 private:
  friend class Engine;
  friend class SceneObject;
  friend class RoutineScheduler;

  template <class T, class... Args>
  friend std::unique_ptr<T> MakeComponent(Args&&... args);

  SceneObject* m_Object = nullptr;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_EnableCalled = false;  // OnEnable ran and OnDisable has not yet
  bool m_Started = false;
  bool m_Destroyed = false;
  bool m_StartQueued = false;
  bool m_HadRoutine = false;  // ever started one: stopping the rest of them needs a search
  int32_t m_ListIndex = -1;  // index in the engine's update list
  uint64_t m_Order = 0;      // registration order: the order of every pass
  uint8_t m_Hooks = AllFrameHooks;  // made without MakeComponent: assume every step has work
  uint8_t m_InHookLists = 0;        // the hook lists the engine holds this component in
};

namespace detail {
// Naming a step through T gives Component's own member unless T or a base between redeclares
// it; a step T makes private, or overloads, fails to name and counts as overridden.
template <class T>
concept KeepsBaseFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept KeepsBaseUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept KeepsBaseLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
}  // namespace detail

/// The frame hooks the component kind T overrides.
template <class T>
constexpr uint8_t FrameHooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  uint8_t hooks = 0;
  if constexpr (!detail::KeepsBaseFixedUpdate<T>) hooks |= FixedUpdateHook;
  if constexpr (!detail::KeepsBaseUpdate<T>) hooks |= UpdateHook;
  if constexpr (!detail::KeepsBaseLateUpdate<T>) hooks |= LateUpdateHook;
  return hooks;
}

/// A new component of kind T that knows which frame hooks it needs.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  component->m_Hooks = FrameHooksOf<T>();
  return component;
}

}  // namespace platform
