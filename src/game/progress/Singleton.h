#pragma once
#include <algorithm>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "game/utils/Errors.h"

namespace game {

std::string FullTypeName(const std::type_info& type);

/// Gives each kind of scene component one live instance. A component registers itself when
/// it is created; the persistence flag of the one already registered decides a contest: a
/// persistent instance stays and later copies remove themselves, a non-persistent one gives
/// way to the newcomer. A destroyed instance counts as absent everywhere.
template <class T>
class Singleton {
 public:
  Singleton() = delete;

  static T& Instance() {
    std::lock_guard guard(Lock());
    if (!platform::Application::IsPlaying()) utils::Errors::Throw("Editor singleton unsupported");
    T* instance = State().instance.Get();
    if (!instance)
      utils::Errors::Throw(fmt::format("No one instance of class {0} awaked", FullTypeName(typeid(T))));
    return *instance;
  }

  static bool Instantiated() {
    std::lock_guard guard(Lock());
    if (!platform::Application::IsPlaying()) utils::Errors::Throw("Editor singleton unsupported");
    return static_cast<bool>(State().instance);
  }

  /// A new object with a new T, which registers itself as it awakes.
  static T& Instantiate() {
    if (Instantiated()) utils::Errors::Throw("Singleton instantiated");
    auto& object = platform::SceneObject::Create(FullTypeName(typeid(T)));
    return object.template AddComponent<T>();
  }

  /// True when instance became the registered one.
  static bool Register(T* instance, bool persistent) {
    if (!instance || !instance->IsAlive()) utils::Errors::Throw("Null singleton attempt");
    auto& s = State();
    platform::Ref<T> ref(instance);
    // Dead entries can never match a live instance again: let them go.
    std::erase_if(s.awoken, [](const platform::Ref<T>& r) { return !r; });
    if (std::find(s.awoken.begin(), s.awoken.end(), ref) != s.awoken.end()) return false;
    if (T* current = s.instance.Get()) {
      if (s.persistent) {
        platform::SceneObject::Destroy(instance->GetObject());
        return false;
      }
      platform::SceneObject::Destroy(current->GetObject());
    }
    s.instance = ref;
    s.persistent = persistent;
    s.awoken.push_back(ref);
    return true;
  }

  static void Destroy() {
    auto& s = State();
    T* current = s.instance.Get();
    if (!current) return;
    platform::SceneObject::Destroy(current->GetObject());
    std::erase(s.awoken, s.instance);
    s.instance.Reset();
  }

 private:
  struct Registration {
    std::vector<platform::Ref<T>> awoken;
    bool persistent = false;
    platform::Ref<T> instance;
  };
  static Registration& State() {
    static Registration state;
    return state;
  }
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
};

}  // namespace game
