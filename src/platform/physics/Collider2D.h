#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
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
/// The fields may be changed at any time; a change reaches the simulation at the next step
/// (for a fixed collider left alone for a while, within a few steps: see PhysicsWorld).
class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vector2 offset;
  float density = 1;
  float friction = 0.4f;
  float bounciness = 0;

  template <class T>
  static void DescribeBase(Fields<T>& f) {
    f.Add("isTrigger", &T::isTrigger)
        .Add("offset", &T::offset)
        .Add("density", &T::density)
        .Add("friction", &T::friction)
        .Add("bounciness", &T::bounciness);
  }

  /// The world-space bounding box of the shape, from the fields and the object's transform
  /// (also while the collider is disabled or the game is edited).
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

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  struct PoseStamp {
    const SceneObject* object;
    Vector3 position;
    float rotation;
    Vector3 scale;
  };

  void Build();
  void Unbuild();
  bool MaterialChanged() const;
  bool PoseChanged() const;
  void RememberPose();

  PhysicsWorld* m_World = nullptr;
  Rigidbody2D* m_Attached = nullptr;
  b2Body* m_OwnBody = nullptr;  // the fixed body of a collider without a Rigidbody2D
  std::vector<b2Fixture*> m_Fixtures;
  bool m_Built = false;
  int32_t m_WorldIndex = -1;
  bool m_Hot = false;  // watched every step
  int32_t m_HotIndex = -1;  // its place in the world's hot list, while hot
  uint64_t m_HotUntil = 0;
  std::vector<PoseStamp> m_Pose;  // the object and its ancestors at the last build or move
  bool m_BuiltTrigger = false;
  float m_BuiltDensity = 0, m_BuiltFriction = 0, m_BuiltBounciness = 0;
  Vector2 m_BuiltOffset;
  Vector3 m_BuiltScale;
};

}  // namespace platform
