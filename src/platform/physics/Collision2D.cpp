#include "platform/physics/Collision2D.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

Collision2D::Collision2D(uint64_t contactId, Collider2D* collider, Collider2D* otherCollider,
                         std::vector<ContactPoint2D> contacts)
    : m_ContactId(contactId),
      m_Collider(collider),
      m_OtherCollider(otherCollider),
      m_Rigidbody(collider ? collider->AttachedRigidbody() : nullptr),
      m_Contacts(std::move(contacts)) {}

SceneObject* Collision2D::Object() const {
  Collider2D* c = m_Collider.Get();
  return c ? &c->GetObject() : nullptr;
}

}  // namespace platform
