#pragma once
#include <optional>
#include <vector>

#include "platform/core/Vector.h"

namespace platform {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;
  float distance = 0;
};

/// Queries of the running world and its settings. Queries see enabled colliders only, and
/// triggers only when QueriesHitTriggers is on (off by default: a probe for ground should not
/// find a zone). Colliders and bodies are seen as they are now: where their transforms are,
/// with the shapes and fields last set.
/// A ray that starts inside a shape hits it at distance 0, its normal against the ray, while
/// QueriesStartInColliders is on (the default): a probe may start just inside the ground.
class Physics2D {
 public:
  Physics2D() = delete;

  /// The nearest collider hit by the ray from origin along direction within distance.
  static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance);
  /// Every collider whose shape overlaps the box (centre, size, rotation in degrees), in no
  /// particular order. A box with a size of 0 or less on an axis overlaps nothing.
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle = 0);
  /// One of them, or nullptr.
  static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle = 0);

  /// Takes in every moved transform and changed collider field now, as queries and steps do.
  static void SyncTransforms();

  /// World gravity, (0, -9.81) unless set; applies to the running world at once.
  static Vector2 Gravity();
  static void SetGravity(Vector2 gravity);
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  static bool QueriesStartInColliders();
  static void SetQueriesStartInColliders(bool hit);
};

}  // namespace platform
