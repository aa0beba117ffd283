#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

class b2Body;
class b2World;

namespace platform {

class Collider2D;
class Rigidbody2D;

/// The 2D simulation of the running engine, one of its systems. It is made and added to the
/// engine when the first body or collider is enabled, and goes when the last one does.
///
/// Each fixed step: the colliders changed since the last step are taken in (a collider hears
/// of its own changes and of every change to its transform or its parents'; the others cost
/// nothing), the bodies' transforms and fields are taken in, the world is stepped, bodies
/// move their transforms, then the contact and trigger callbacks collected during the step
/// are dispatched in the order the simulation found them (enters and exits), followed by the
/// stays of every contact and overlap still present, oldest first. Handlers may switch a body
/// static or destroy objects: the world is not stepping then. Exits caused by a change made
/// outside the step (a collider disabled, an object destroyed) come after the next step.
/// The world does not step while the game is edited.
class PhysicsWorld final : public EngineSystem {
 public:
  /// Removals of shapes wait for Box2D to pair up those made or moved since the last step
  /// once there are this many of them and this many removals (see BeforeDestroy).
  static constexpr int32_t PairUpAt = 256;
  static constexpr int32_t PairUpAfterRemovals = 64;

  ~PhysicsWorld() override;

  static PhysicsWorld& Current();
  static PhysicsWorld* CurrentOrNull();

  void FixedStep(float dt) override;
  /// Takes in every transform moved and field changed since the last step; queries do it too.
  void SyncTransforms();
  uint64_t StepCount() const { return m_StepCount; }

  b2World& World();

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  struct Impl;

  explicit PhysicsWorld(Engine& engine);
  void Add(Rigidbody2D& body);
  void Remove(Rigidbody2D& body);
  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);
  void ReleaseIfEmpty();
  void MarkChanged(Collider2D& collider);
  void DropChanged(Collider2D& collider);
  void SyncBodies();
  void Refresh(Collider2D& collider);
  void FixturesCreated(int32_t count) { m_Unpaired += count; }
  void BeforeDestroy(int32_t shapes);
  // A fixed collider's body leaves the simulation at once but Box2D at the next sync, or
  // with the whole world: a level torn down then costs no removals one by one.
  void Retire(b2Body* body);
  void DestroyRetired();
  void Dispatch();
  void WriteBackBodies();

  Engine& m_Engine;
  std::unique_ptr<Impl> m_Impl;
  void CompactBodies();

  // In the order they were enabled (the step takes them in that order); a removed body
  // leaves a hole, swept before the next pass, so that removing thousands stays linear.
  std::vector<Rigidbody2D*> m_Bodies;
  size_t m_BodyHoles = 0;
  std::vector<Collider2D*> m_Colliders;
  std::vector<Collider2D*> m_Changed;
  // Retired bodies in the order they were retired, chained through their user data (a
  // collider's own body has no other use for it): a teardown retires a level's worth at once,
  // and a list that grows to that size would pay for the heap's deferred sorting.
  b2Body* m_RetiredFirst = nullptr;
  b2Body* m_RetiredLast = nullptr;
  int32_t m_RetiredCount = 0;
  int32_t m_Unpaired = 0;  // proxies Box2D holds in its move buffer, about
  int32_t m_Removed = 0;   // shapes removed since the buffer was last emptied
  uint64_t m_StepCount = 0;
  bool m_Busy = false;  // stepping or dispatching: the world must not go away
};

}  // namespace platform
