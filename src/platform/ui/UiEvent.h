#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Fields.h"

namespace platform {

/// The methods of component kinds that interface events set in scene data may call, by
/// name: `UiMethods::Register<SettingsController>("PlayShowAnimation", &SettingsController::PlayShowAnimation)`.
/// Data names the kind by its registered component name, so a kind must be in the component
/// registry too. Registering a name again replaces the method.
class UiMethods {
 public:
  struct Method {
    bool takesBool = false;
    std::function<void(Component&, bool)> invoke;
  };

  UiMethods() = delete;

  template <class T, class C>
    requires std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>
  static void Register(std::string name, void (C::*method)()) {
    Add(typeid(T), Finder<T>(), std::move(name), {false, [method](Component& c, bool) { (static_cast<T&>(c).*method)(); }});
  }
  template <class T, class C>
    requires std::is_base_of_v<Component, T> && std::is_base_of_v<C, T>
  static void Register(std::string name, void (C::*method)(bool)) {
    Add(typeid(T), Finder<T>(), std::move(name),
        {true, [method](Component& c, bool argument) { (static_cast<T&>(c).*method)(argument); }});
  }

  /// The method of that kind, or nullptr.
  static const Method* Find(std::type_index type, std::string_view name);
  /// The first alive component of that kind on the object, or nullptr (also for kinds
  /// without methods).
  static Component* FindOn(std::type_index type, SceneObject& object);

 private:
  using FindFn = Component* (*)(SceneObject&);
  template <class T>
  static FindFn Finder() {
    return [](SceneObject& o) -> Component* { return o.GetComponent<T>(); };
  }
  static void Add(std::type_index type, FindFn find, std::string name, Method method);
};

/// One call of an interface event as scene data sets it: `{"target": "Pause Panel",
/// "component": "SettingsController", "method": "PlayShowAnimation"}`, or without a component
/// the target object's own `SetActive` with `"argument": true|false`. Read and checked when
/// the data loads: the target by its path in the file, the component on it and the method.
struct UiCall {
  static constexpr const char* SetActiveMethod = "SetActive";
  /// Shows the object if hidden, hides it if shown: the two faces of a switch.
  static constexpr const char* ToggleActiveMethod = "ToggleActive";

  Ref<SceneObject> target;
  Ref<Component> component;  // empty for the object's own method
  std::string method;
  bool argument = false;
  std::function<void(Component&, bool)> invoke;  // empty for the object's own method
  std::string label;  // "Pause Panel/SettingsController.PlayShowAnimation", for the log

  /// Runs the call; a target gone since the data loaded is an error entry in the log.
  void Run() const;
};

/// What an interface element does when it acts: the calls set in scene data, in list order,
/// then the callbacks added in code, in the order added.
class UiEvent {
 public:
  std::vector<UiCall> calls;

  void AddListener(std::function<void()> listener);
  void RemoveAllListeners() { m_Listeners.clear(); }
  size_t ListenerCount() const { return m_Listeners.size(); }

  /// Runs every call and callback. One that fails is an exception entry in the log and the
  /// rest still run, as one failing component does not stop a frame.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> m_Listeners;
};

template <>
struct FieldCodec<UiEvent> {
  /// A list of calls; null or absent: none.
  static void Read(const ValueReader& v, UiEvent& out, ReadContext& ctx);
};

}  // namespace platform
