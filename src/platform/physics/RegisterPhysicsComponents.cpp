/*
 * Adds the rigid body and the box, circle and polygon colliders to the component registry it is
 * given, each under the name of its class.
 */
#include "platform/physics/RegisterPhysicsComponents.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Add<Rigidbody2D>("Rigidbody2D");
  registry.Add<BoxCollider2D>("BoxCollider2D");
  registry.Add<CircleCollider2D>("CircleCollider2D");
  registry.Add<PolygonCollider2D>("PolygonCollider2D");
}

}  // namespace platform
