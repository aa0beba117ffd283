#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace platform {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
  Vector2 point;
  /// Points from the other collider toward the receiving one.
  Vector2 normal;
  float separation = 0;
};

/// One side's view of a contact between two non-trigger colliders, handed to the
/// OnCollision*2D callbacks of the components on the receiving collider's object (and on its
/// body's object). Each side of a contact gets its own view, normals pointing toward itself.
/// Enter and stay carry the contact points; exit carries none.
class Collision2D {
 public:
  Collision2D() = default;
  Collision2D(uint64_t contactId, Collider2D* collider, Collider2D* otherCollider, std::vector<ContactPoint2D> contacts);

  /// The collider touched (the other one); nullptr once destroyed.
  Collider2D* Collider() const;
  /// The receiving collider.
  Collider2D* OtherCollider() const;
  /// The other collider's object and body (nullptr when gone or fixed).
  SceneObject* Object() const;
  Rigidbody2D* Rigidbody() const;

  const std::vector<ContactPoint2D>& Contacts() const { return m_Contacts; }
  int ContactCount() const { return static_cast<int>(m_Contacts.size()); }

  /// The same for every callback of one contact (enter, stays, exit) and different for every
  /// other contact: the identity of the contact record.
  uint64_t ContactId() const { return m_ContactId; }
  bool SameContact(const Collision2D& other) const { return m_ContactId != 0 && m_ContactId == other.m_ContactId; }

 private:
  uint64_t m_ContactId = 0;
  Ref<Collider2D> m_Collider;
  Ref<Collider2D> m_OtherCollider;
  Ref<Rigidbody2D> m_Rigidbody;
  std::vector<ContactPoint2D> m_Contacts;
};

}  // namespace platform
