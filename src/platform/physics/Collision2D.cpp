/*
 * Builds one side's view of a contact from Ref handles, which are looked up again on each call.
 * The body is read from the collider once, at construction, so a later change of attachment does
 * not show.
 */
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

Collider2D* Collision2D::Collider() const { return m_Collider.Get(); }
Collider2D* Collision2D::OtherCollider() const { return m_OtherCollider.Get(); }
Rigidbody2D* Collision2D::Rigidbody() const { return m_Rigidbody.Get(); }

// Goes through the collider, so the object is lost with it even if the object itself lives on.
SceneObject* Collision2D::Object() const {
  Collider2D* c = m_Collider.Get();
  return c ? &c->GetObject() : nullptr;
}

}  // namespace platform
