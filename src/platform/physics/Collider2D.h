#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/physics/Bounds.h"

class b2Body;
class b2Fixture;

namespace platform {

class PhysicsWorld;
class Rigidbody2D;

/// One convex piece of a collider in its object's local space, before the object's transform.
struct ColliderShape {
  enum class Kind { Circle, Polygon };
  Kind kind = Kind::Polygon;
  Vector2 center;               // circle
  float radius = 0;             // circle
  std::vector<Vector2> points;  // polygon, convex, at most 8
};

/// The base of the 2D colliders. A collider joins the nearest simulated Rigidbody2D on its
/// object or its parents; without one it is a fixed shape that follows its object's transform
/// (moving such an object from code is fine; it keeps its contacts). A trigger collider reports
/// overlaps instead of colliding; overlaps and contacts need a dynamic body on one side.
/// A disabled collider is out of the simulation and of every query.
///
/// The properties may be changed at any time, as may the transforms of the object and its
/// parents; the change reaches the next query and the next step.
class Collider2D : public Component, private TransformWatcher {
 public:
  template <class T>
  static void DescribeBase(Fields<T>& f) {
    f.Add("isTrigger", &Collider2D::m_IsTrigger)
        .Add("offset", &Collider2D::m_Offset)
        .Add("density", &Collider2D::m_Density)
        .Add("friction", &Collider2D::m_Friction)
        .Add("bounciness", &Collider2D::m_Bounciness);
  }

  bool IsTrigger() const { return m_IsTrigger; }
  void SetIsTrigger(bool trigger) { Set(m_IsTrigger, trigger); }
  Vector2 Offset() const { return m_Offset; }
  void SetOffset(Vector2 offset) { Set(m_Offset, offset); }
  float Density() const { return m_Density; }
  void SetDensity(float density) { Set(m_Density, density); }
  float Friction() const { return m_Friction; }
  void SetFriction(float friction) { Set(m_Friction, friction); }
  float Bounciness() const { return m_Bounciness; }
  void SetBounciness(float bounciness) { Set(m_Bounciness, bounciness); }

  /// The world-space bounding box of the shape, from the fields and the object's transform
  /// (also while the collider is disabled or the game is edited). Kept until a change while
  /// the collider is enabled.
  Bounds WorldBounds() const;
  /// The body this collider is part of, or nullptr for a fixed collider or a disabled one.
  Rigidbody2D* AttachedRigidbody() const { return m_Attached; }
  /// In the simulation now.
  bool IsSimulated() const { return m_Built; }

  /// The shape pieces in the object's local space.
  virtual void LocalShapes(std::vector<ColliderShape>& out) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Whether the shape fields differ from those of the last build; RememberShape records them.
  virtual bool ShapeChanged() const = 0;
  virtual void RememberShape() = 0;

  /// Sets a field of the shape or the material; the simulation takes the new value in next.
  template <class V>
  void Set(V& field, V value) {
    if (field == value) return;
    field = std::move(value);
    m_BoundsKept = false;
    MarkChanged();
  }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  struct PoseStamp {
    const SceneObject* object;
    Vector3 position;
    float rotation;
    Vector3 scale;
  };

  void OnTransformChanged() override {
    m_BoundsKept = false;
    MarkChanged();
  }
  Bounds ComputeWorldBounds() const;
  void MarkChanged();
  void Build();
  void Unbuild();
  bool MaterialChanged() const;
  // Of the objects from this one up to its body's (excluded), or to the root without a body.
  bool PoseChanged() const;
  void RememberPose();

  bool m_IsTrigger = false;
  Vector2 m_Offset;
  float m_Density = 1;
  float m_Friction = 0.4f;
  float m_Bounciness = 0;
  mutable Bounds m_Bounds;
  mutable bool m_BoundsKept = false;  // m_Bounds is current: enabled, and nothing changed since

  PhysicsWorld* m_World = nullptr;
  Rigidbody2D* m_Attached = nullptr;
  b2Body* m_OwnBody = nullptr;  // the fixed body of a collider without a Rigidbody2D
  std::vector<b2Fixture*, PoolAllocator<b2Fixture*>> m_Fixtures;
  bool m_Built = false;
  int32_t m_WorldIndex = -1;
  int32_t m_ChangedIndex = -1;  // its place in the world's list of changed colliders, while there
  // The objects up to the body's at the last build or move.
  std::vector<PoseStamp, PoolAllocator<PoseStamp>> m_Pose;
  bool m_BuiltTrigger = false;
  float m_BuiltDensity = 0, m_BuiltFriction = 0, m_BuiltBounciness = 0;
  Vector2 m_BuiltOffset;
  Vector3 m_BuiltScale;
};

}  // namespace platform
