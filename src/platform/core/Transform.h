#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Vector.h"

namespace platform {

class SceneObject;

/// Told when the world pose of a transform it watches may have changed: that transform's or an
/// ancestor's local values were set to new ones, or one of them changed parent. It must not
/// change transforms or watchers from the call.
class TransformWatcher {
 public:
  virtual void OnTransformChanged() = 0;

 protected:
  ~TransformWatcher() = default;
};

/// Position, rotation (degrees about z) and scale of a scene object, local to its parent, and
/// the world values they compose to. Part of its scene object; never stands alone.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : m_Owner(owner) {}

  SceneObject& GetObject() const { return m_Owner; }

  Vector3 LocalPosition() const { return m_LocalPosition; }
  void SetLocalPosition(Vector3 p) {
    if (p == m_LocalPosition) return;
    m_LocalPosition = p;
    Changed();
  }
  float LocalRotation() const { return m_LocalRotation; }
  void SetLocalRotation(float degrees) {
    if (degrees == m_LocalRotation) return;
    m_LocalRotation = degrees;
    Changed();
  }
  Vector3 LocalScale() const { return m_LocalScale; }
  void SetLocalScale(Vector3 s) {
    if (s == m_LocalScale) return;
    m_LocalScale = s;
    Changed();
  }

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  /// World rotation in degrees about z.
  float Rotation() const;
  void SetRotation(float worldDegrees);
  /// The product of the scales up the hierarchy (exact without rotated non-uniform parents).
  Vector3 LossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector2 TransformDirection(Vector2 local) const;
  Vector2 Right() const { return TransformDirection({1, 0}).Normalized(); }
  Vector2 Up() const { return TransformDirection({0, 1}).Normalized(); }

  Transform* Parent() const;
  /// Re-parents the object; with worldPositionStays the world values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<SceneObject*>& Children() const;
  int ChildCount() const { return static_cast<int>(Children().size()); }
  Transform& GetChild(int index) const;
  /// The descendant at a '/'-separated path of names, or nullptr.
  Transform* Find(std::string_view path) const;

  /// The watcher hears of every change of this transform's world pose until removed (at the
  /// latest when its object is destroyed). Setters cost nothing more while no watcher sits at
  /// or below a transform.
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);

 private:
  friend class SceneObject;

  struct Affine {
    float a = 1, b = 0, c = 0, d = 1;  // columns (a, c) and (b, d)
    float tx = 0, ty = 0;
  };
  Affine WorldMatrix() const;
  Affine LocalMatrix() const;
  float WorldZ() const;
  void Changed() {
    if (m_WatchedBelow) NotifySubtree();
  }
  void NotifySubtree();
  // Moves this subtree's watcher count from the old parent's chain to the new one's.
  void MoveWatched(SceneObject* from, SceneObject* to);

  SceneObject& m_Owner;
  Vector3 m_LocalPosition;
  float m_LocalRotation = 0;
  Vector3 m_LocalScale = Vector3::One();
  std::vector<TransformWatcher*, PoolAllocator<TransformWatcher*>> m_Watchers;
  uint32_t m_WatchedBelow = 0;  // watchers at this transform and its descendants
};

}  // namespace platform
