#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

SceneObject::SceneObject(std::string name, Scene& scene) : m_Name(std::move(name)), m_Scene(&scene) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
  Engine& engine = Engine::Current();
  Scene& scene = parent ? parent->GetScene() : engine.IsStaging() ? engine.StagingScene() : engine.ActiveScene();
  SceneObject& object = engine.NewObject(std::move(name), scene);
  if (parent) object.SetParentObject(parent);
  return object;
}

void SceneObject::SetTag(std::string tag) {
  if (tag == m_Tag) return;
  Engine* engine = Engine::CurrentOrNull();
  if (engine && IsAlive()) engine->Untag(*this);
  m_Tag = std::move(tag);
  if (engine && IsAlive()) engine->IndexTag(*this);
}

void SceneObject::Destroy(SceneObject& object) { Engine::Current().DestroyObject(object); }

void SceneObject::Destroy(const Ref<SceneObject>& object) {
  if (SceneObject* o = object.Get()) Destroy(*o);
}

std::string SceneObject::Path() const {
  std::string path = m_Name;
  for (const SceneObject* p = m_Parent; p; p = p->m_Parent) path = p->m_Name + "/" + path;
  return path;
}

void SceneObject::SetActive(bool active) {
  if (m_ActiveSelf == active || !IsAlive()) return;
  m_ActiveSelf = active;
  UpdateActiveInHierarchy(m_Parent ? m_Parent->m_ActiveInHierarchy : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && m_ActiveSelf;
  if (now == m_ActiveInHierarchy) return;
  m_ActiveInHierarchy = now;
  if (m_Scene->GetKind() != Scene::Kind::Staging) {
    Engine& engine = Engine::Current();
    // By index: a step may add components to this object.
    for (size_t i = 0; i < m_Components.size(); ++i) {
      Component& c = *m_Components[i];
      if (!c.IsAlive()) continue;
      if (now) {
        engine.CallAwakeAndEnable(c);
      } else {
        engine.CallDisable(c);
        engine.Routines().StopAll(c);
      }
      if (!IsAlive() || m_ActiveInHierarchy != now) return;  // a step undid this change
    }
  }
  for (size_t i = 0; i < m_Children.size(); ++i)
    if (m_Children[i]->IsAlive()) m_Children[i]->UpdateActiveInHierarchy(m_ActiveInHierarchy);
}

void SceneObject::SetParentObject(SceneObject* parent) {
  if (parent == m_Parent) return;
  for (SceneObject* p = parent; p; p = p->m_Parent)
    if (p == this) throw std::logic_error("an object can't become its own descendant");
  if (m_Parent) std::erase(m_Parent->m_Children, this);
  m_Transform.MoveWatched(m_Parent, parent);
  m_Parent = parent;
  if (parent) {
    parent->m_Children.push_back(this);
    if (parent->m_Scene != m_Scene) MoveToScene(*parent->m_Scene);
  }
  m_Transform.Changed();
  UpdateActiveInHierarchy(parent ? parent->m_ActiveInHierarchy : true);
}

void SceneObject::MoveToScene(Scene& scene) {
  m_Scene = &scene;
  for (SceneObject* child : m_Children) child->MoveToScene(scene);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.m_Object = this;
  m_Components.push_back(std::move(component));
  Engine& engine = Engine::Current();
  engine.RegisterComponent(c);
  if (m_Scene->GetKind() != Scene::Kind::Staging && m_ActiveInHierarchy && IsAlive()) engine.CallAwakeAndEnable(c);
  return c;
}

}  // namespace platform
