#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class Component;
class Engine;
class Scene;
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);  // Component.h

/// A named, tagged node of a scene with a transform and components. The engine owns it;
/// others hold Ref<SceneObject>. Create with SceneObject::Create, end with Destroy.
class SceneObject final : public EngineObject {
 public:
  static constexpr const char* UntaggedTag = "Untagged";

  /// A new empty object in the active scene (or under parent, in the parent's scene).
  static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
  /// Marks the object and its descendants dead at once (components get their disable and
  /// destroy steps); the memory is freed at the end of the frame. Destroying twice is harmless.
  static void Destroy(SceneObject& object);
  static void Destroy(const Ref<SceneObject>& object);

  ~SceneObject() override;

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  const std::string& Tag() const { return m_Tag; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

  bool ActiveSelf() const { return m_ActiveSelf; }
  bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
  /// Switching activation runs the enable or disable steps of every component whose
  /// effective state changes, this object's first, then its children's.
  void SetActive(bool active);

  Transform& GetTransform() { return m_Transform; }
  const Transform& GetTransform() const { return m_Transform; }
  Scene& GetScene() const { return *m_Scene; }
  /// The '/'-separated names from the scene root down to this object.
  std::string Path() const;

  SceneObject* ParentObject() const { return m_Parent; }
  const std::vector<SceneObject*>& ChildObjects() const { return m_Children; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = MakeComponent<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  /// Adds a component made elsewhere (by the registry); runs its awake and enable steps
  /// when the object is active, as AddComponent does.
  Component& Attach(std::unique_ptr<Component> component);
  /// Room for that many components in all: a loader that knows them spares the regrowing.
  void ReserveComponents(size_t count) { m_Components.reserve(count); }

  /// The first alive component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : m_Components)
      if (auto* t = Cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_Components)
      if (auto* t = Cast<T>(c.get())) out.push_back(t);
    return out;
  }
  /// This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (SceneObject* child : m_Children)
      if (child->IsAlive())
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* at = this; at; at = at->m_Parent)
      if (auto* t = at->GetComponent<T>()) return t;
    return nullptr;
  }
  using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
  const ComponentList& Components() const { return m_Components; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;

  SceneObject(std::string name, Scene& scene);

  template <class T>
  static T* Cast(Component* c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy) return;
    for (auto& c : m_Components)
      if (auto* t = Cast<T>(c.get())) out.push_back(t);
    for (SceneObject* child : m_Children)
      if (child->IsAlive()) child->CollectInChildren(out, includeInactive);
  }

  void SetParentObject(SceneObject* parent);
  void UpdateActiveInHierarchy(bool parentActive);
  void MarkDead();
  void MoveToScene(Scene& scene);

  std::string m_Name;
  std::string m_Tag = UntaggedTag;
  uint64_t m_Serial = 0;  // creation order, which searches by tag keep
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = true;
  Transform m_Transform{*this};
  Scene* m_Scene;
  SceneObject* m_Parent = nullptr;
  std::vector<SceneObject*> m_Children;
  ComponentList m_Components;
};

}  // namespace platform

#include "platform/core/Component.h"

namespace platform {

template <class T>
T* SceneObject::Cast(Component* c) {
  if (!c->IsAlive()) return nullptr;
  if constexpr (std::is_same_v<T, Component>) return c;
  else return dynamic_cast<T*>(c);
}

}  // namespace platform
