/*
 * Supplies the shapes and the recorder that physics tests share. Box and Ball create ready-made
 * objects in the scene and return references to them. A ContactLog added to such an object turns
 * its callbacks into entries, in order of arrival, and then passes the event name to onEvent so a
 * test can act in the middle of a callback.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace physics_test {

using namespace platform;

/// Notes every physics callback its object receives.
class ContactLog : public Component {
 public:
  struct Entry {
    std::string what;
    std::string other;
    std::vector<ContactPoint2D> points;
    // Stays 0 for triggers, which also leave points empty.
    uint64_t id = 0;
  };
  std::vector<Entry> entries;
  std::function<void(const std::string&)> onEvent;

  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : entries) n += e.what == what;
    return n;
  }
  void OnCollisionEnter2D(const Collision2D& c) override { Note("CollisionEnter", c); }
  void OnCollisionStay2D(const Collision2D& c) override { Note("CollisionStay", c); }
  void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", c); }
  void OnTriggerEnter2D(Collider2D& c) override { Note("TriggerEnter", c); }
  void OnTriggerStay2D(Collider2D& c) override { Note("TriggerStay", c); }
  void OnTriggerExit2D(Collider2D& c) override { Note("TriggerExit", c); }

 private:
  void Note(const std::string& what, const Collision2D& c) {
    // The other object can be gone by the time of an exit, and its name is then empty. The entry
    // is stored before onEvent runs, so it remains even if the handler throws.
    entries.push_back({what, c.Object() ? c.Object()->Name() : "", c.Contacts(), c.ContactId()});
    if (onEvent) onEvent(what);
  }
  void Note(const std::string& what, Collider2D& c) {
    entries.push_back({what, c.GetObject().Name(), {}, 0});
    if (onEvent) onEvent(what);
  }
};

// Has no Rigidbody2D, so it stays put unless the test moves it or adds one.
inline SceneObject& Box(const std::string& name, Vector2 at, Vector2 size, bool trigger = false) {
  auto& o = SceneObject::Create(name);
  o.GetTransform().SetPosition(at);
  auto& box = o.AddComponent<BoxCollider2D>();
  box.SetSize(size);
  box.SetIsTrigger(trigger);
  return o;
}

// Comes with a Rigidbody2D, so gravity and contacts move it.
inline SceneObject& Ball(const std::string& name, Vector2 at, float radius = 0.5f) {
  auto& o = SceneObject::Create(name);
  o.GetTransform().SetPosition(at);
  o.AddComponent<Rigidbody2D>();
  o.AddComponent<CircleCollider2D>().SetRadius(radius);
  return o;
}

}  // namespace physics_test
